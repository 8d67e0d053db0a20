// What the monitor shows, as true-colour pixels a host can put in a window: the mode
// 0x13 picture through the DAC palette, with the mouse driver's arrow over it when the
// cursor is visible, or the 80 x 25 text screen drawn with the character generator.
// Each pixel is 0xFFRRGGBB; a 6-bit intensity v becomes v * 255 / 63.
//
// Hosts call composeDisplay (or composeTextScreen in mode 3) to present a frame;
// composePicture is the same image without the cursor, for snapshots.
#pragma once

#include <cstdint>
#include <span>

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

}  // namespace hosts
