// What the monitor shows, as true-colour pixels a host can put in a window: the mode
// 0x13 picture through the DAC palette, with the mouse driver's arrow over it when the
// cursor is visible, or the 80 x 25 text screen drawn with the character generator.
// Each pixel is 0xFFRRGGBB; a 6-bit intensity v becomes v * 255 / 63.
//
// Hosts call composeScreen, which picks the image for the video mode: with the cursor
// to present a frame, without it for screenshots and snaps.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/mouse.h"
#include "pc/video.h"

namespace hosts {

inline constexpr int kTextImageWidth = 8 * pc::kTextColumns;  // 640
inline constexpr int kTextImageHeight = 16 * pc::kTextRows;   // 400

uint32_t toRgb32(const pc::PaletteEntry& entry);

// The mode 0x13 picture of `video` through its palette; no cursor.
void composePicture(const pc::Video& video, std::span<uint32_t, pc::kPictureBytes> out);

// composePicture, then the arrow cursor with its tip at pixel (x / 2, y) when the
// driver's cursor is visible; the parts past the picture's edges are cut off.
void composeDisplay(const pc::Video& video, const pc::MouseDriver& mouse,
                    std::span<uint32_t, pc::kPictureBytes> out);

// The text screen in 8 x 16 cells: shapes from plane 2 (32 bytes per code), colours
// from the attribute (low four bits foreground, bits 4 to 6 background) in the 16
// standard text colours.
void composeTextScreen(const pc::Video& video,
                       std::span<uint32_t, kTextImageWidth * kTextImageHeight> out);

// Whether a composed screen has the driver's cursor over the picture (where the
// program shows it) or leaves it out.
enum class Cursor : uint8_t { kLeftOut, kShown };

struct ImageSize {
  int width = 0, height = 0;
  bool operator==(const ImageSize&) const = default;
};

// What the monitor shows: in mode 0x13 the picture, 320 x 200 (composeDisplay with
// `cursor` kShown, composePicture with kLeftOut), in any other mode the text screen,
// 640 x 400 (composeTextScreen). Resizes `pixels` to the image, rows top down, and
// returns its size.
ImageSize composeScreen(const pc::Video& video, const pc::MouseDriver& mouse, Cursor cursor,
                        std::vector<uint32_t>& pixels);

}  // namespace hosts
