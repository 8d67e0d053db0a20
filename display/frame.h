// The off-screen frame buffer every screen is composed in, its drawing operations, and
// the operations that put it on the display: copy, copy inside the mouse cursor
// bracket, one palette entry, the two mode switches.
//
// Drawing takes the FrameBuffer it draws into and is pure memory work; what reaches
// the machine takes the Platform first. For coordinates inside the image the
// operations write exactly the bytes the addressing gives (pixel (x, y) is byte
// 320 y + x, so column 320 + d of row y is column d of row y + 1); bytes past the end
// of the buffer are never written, whatever the coordinates.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace display {

// The frame has the size of mode 0x13's picture, which pc/video.h gives.
inline constexpr int kFrameWidth = pc::kPictureWidth;    // 320
inline constexpr int kFrameHeight = pc::kPictureHeight;  // 200
inline constexpr int kFrameBytes = pc::kPictureBytes;    // 64000

// 320 x 200 palette indices, pixel (x, y) at byte 320 y + x. The shell allocates it;
// it doubles as the large transfer buffer of the file operations.
using FrameBuffer = std::array<uint8_t, kFrameBytes>;

// Sets all 64000 bytes to colour 0.
void clearFrame(FrameBuffer& frame);

// Fills (x1, y1) to (x2, y2), corners included: for each row y1..y2 the x2 - x1 + 1
// bytes from (x1, y). Nothing when y1 > y2 or x2 < x1.
void fillRect(FrameBuffer& frame, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
              uint8_t colour);

// The one-pixel outline of (x1, y1) to (x2, y2): rows y1 and y2 from x1 to x2, then
// pixels x1 and x2 of each row strictly between them. The inside is untouched.
void drawFrameRect(FrameBuffer& frame, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                   uint8_t colour);

// Copies the 64000 bytes to video memory at 0xA000:0 in one block.
void copyFrame(pc::Machine& pc, const FrameBuffer& frame);

// mouseHide, copyFrame, mouseShow: the cursor is visible afterwards only if it was before.
void presentFrame(pc::Machine& pc, const FrameBuffer& frame);

// Programs DAC entry `index`: index to port 0x3C8, then red, green, blue to 0x3C9.
void setPaletteEntry(pc::Machine& pc, uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// Video mode 0x13 (320 x 200, 256 colours); clears the screen, loads the default palette.
void setGraphicsMode(pc::Machine& pc);

// Video mode 0x03 (80 x 25 colour text); clears the screen, cursor to the top left.
void setTextMode(pc::Machine& pc);

}  // namespace display
