// Text on the 320 x 200 screen, drawn with the character shapes of the card's own
// text-mode character generator: captureSystemFont copies them out of video memory once
// at start-up, while text mode is still on; drawText then draws strings into the
// FrameBuffer from that copy, 8 x 16 pixels per character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/frame.h"
#include "pc/machine.h"

namespace display {

// SystemFont: 256 slots of 32 bytes; byte 32 c + r is row r of code c, bit 7 the
// leftmost pixel. Rows 0..15 are drawn; rows 16..31 are copied but never used.
inline constexpr int kSlotBytes = 32;
inline constexpr int kCharWidth = 8;
inline constexpr int kCharHeight = 16;
using SystemFont = std::array<uint8_t, 256 * kSlotBytes>;

// The program's strings hold at most 255 characters; longer text is cut to that.
inline constexpr size_t kMaxTextLength = 255;

// Makes plane 2 readable at 0xA000, copies its first 8192 bytes into `font`, and puts
// the colour text mode's addressing back; the text screen is left as it was.
// Requires: the display in a colour text mode.
void captureSystemFont(pc::Machine& pc, SystemFont& font);

// Draws `text` (cut to 255 characters) in `colour` with the first cell's top left at
// (x, y), one cell every 8 pixels to the right: only the set bits of each shape are
// written, so whatever is under the clear bits stays.
void drawText(FrameBuffer& frame, const SystemFont& font, uint16_t x, uint16_t y,
              std::string_view text, uint8_t colour);

}  // namespace display
