/*
 * Composes pictures in memory and sends them, along with palette entries and mode changes, to the
 * machine. The rectangle routines turn coordinates into linear byte indices and write through two
 * small helpers that hold the bounds checks, so the callers may pass 16-bit values of any size.
 * Drawing leaves the machine alone; a picture shows only after a copy.
 */
#include "display/frame.h"

#include <algorithm>

#include "display/colours.h"
#include "display/mouse.h"

namespace display {
namespace {

// A horizontal run of `count` bytes from byte `start`, cut at the end of the buffer.
// A caller's bad coordinates would otherwise overwrite whatever follows the block.
void fillRun(FrameBuffer& frame, uint32_t start, int64_t count, uint8_t colour) {
  if (count <= 0 || start >= frame.size()) return;
  // A run of 21 bytes from 63990 ends at 64000 instead of 64011, so 10 bytes are written.
  const uint32_t end = static_cast<uint32_t>(
      std::min<int64_t>(int64_t{start} + count, static_cast<int64_t>(frame.size())));
  std::fill(frame.begin() + start, frame.begin() + end, colour);
}

void setPixel(FrameBuffer& frame, uint32_t index, uint8_t colour) {
  if (index < frame.size()) frame[index] = colour;
}

// The largest 16-bit pair gives 21036735, which fits in 32 bits without wrapping back into the
// frame.
uint32_t indexOf(uint32_t x, uint32_t y) { return y * kFrameWidth + x; }

}  // namespace

void clearFrame(FrameBuffer& frame) { frame.fill(kBackground); }

void fillRect(FrameBuffer& frame, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
              uint8_t colour) {
  // Signed, so x2 below x1 gives no run: 300 to 2 is -297, which fillRun drops.
  const int64_t width = int64_t{x2} - x1 + 1;
  for (uint32_t y = y1; y <= y2; ++y) {
    const uint32_t start = indexOf(x1, y);
    if (start >= frame.size()) break;  // later rows start further on
    fillRun(frame, start, width, colour);
  }
}

void drawFrameRect(FrameBuffer& frame, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2,
                   uint8_t colour) {
  const int64_t width = int64_t{x2} - x1 + 1;
  fillRun(frame, indexOf(x1, y1), width, colour);
  fillRun(frame, indexOf(x1, y2), width, colour);
  for (uint32_t y = uint32_t{y1} + 1; y < y2; ++y) {
    // One column can still be inside when the other is not: in row 199, x1 = 0 is byte 63680 but
    // x2 = 400 is 64080.
    if (indexOf(x1, y) >= frame.size() && indexOf(x2, y) >= frame.size()) break;
    setPixel(frame, indexOf(x1, y), colour);
    setPixel(frame, indexOf(x2, y), colour);
  }
}

void copyFrame(pc::Machine& pc, const FrameBuffer& frame) {
  pc.video.copyToVideo(pc::kGraphicsSegment, 0, frame);
}

void presentFrame(pc::Machine& pc, const FrameBuffer& frame) {
  mouseHide(pc);
  copyFrame(pc, frame);
  mouseShow(pc);
}

void setPaletteEntry(pc::Machine& pc, uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  pc.video.outb(pc::kDacWriteIndex, index);
  pc.video.outb(pc::kDacData, red);
  pc.video.outb(pc::kDacData, green);
  pc.video.outb(pc::kDacData, blue);
}

void setGraphicsMode(pc::Machine& pc) { pc.video.setMode(pc::kGraphicsMode); }

void setTextMode(pc::Machine& pc) { pc.video.setMode(pc::kTextMode); }

}  // namespace display
