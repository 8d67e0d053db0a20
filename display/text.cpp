#include "display/text.h"

namespace display {
namespace {

// Register writes of the character generator capture: a 16-bit write to the index
// port puts the register index in the low byte and its new value in the high byte.
struct RegisterWrite {
  uint16_t indexPort;
  uint8_t index;
  uint8_t value;
};

// Plane 2 linear at 0xA000: 64 KB window without odd/even chaining, writes to plane 2,
// sequential addressing, reads from plane 2.
constexpr RegisterWrite kOpenPlane2[] = {
    {pc::kGraphicsIndex, pc::kGcMisc, 0x04},
    {pc::kSequencerIndex, pc::kSeqMapMask, 0x04},
    {pc::kSequencerIndex, pc::kSeqMemoryMode, 0x07},
    {pc::kGraphicsIndex, pc::kGcReadMapSelect, 0x02},
};

// The colour text mode's values again: 32 KB window at 0xB800 with odd/even chaining,
// reads from plane 0, writes to planes 0 and 1, odd/even addressing.
constexpr RegisterWrite kRestoreText[] = {
    {pc::kGraphicsIndex, pc::kGcMisc, 0x0E},
    {pc::kGraphicsIndex, pc::kGcReadMapSelect, 0x00},
    {pc::kSequencerIndex, pc::kSeqMapMask, 0x03},
    {pc::kSequencerIndex, pc::kSeqMemoryMode, 0x03},
};

template <size_t N>
void writeRegisters(pc::Video& video, const RegisterWrite (&writes)[N]) {
  for (const RegisterWrite& w : writes) {
    video.outw(w.indexPort, static_cast<uint16_t>(w.value << 8 | w.index));
  }
}

}  // namespace

void captureSystemFont(pc::Machine& pc, SystemFont& font) {
  writeRegisters(pc.video, kOpenPlane2);
  pc.video.copyFromVideo(pc::kGraphicsSegment, 0, font);
  writeRegisters(pc.video, kRestoreText);
}

void drawText(FrameBuffer& frame, const SystemFont& font, uint16_t x, uint16_t y,
              std::string_view text, uint8_t colour) {
  text = text.substr(0, kMaxTextLength);
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t slot = size_t{static_cast<uint8_t>(text[i])} * kSlotBytes;
    const size_t cellX = x + i * kCharWidth;
    for (size_t j = 0; j < kCharHeight; ++j) {
      const uint8_t bits = font[slot + j];
      if (bits == 0) continue;
      const size_t rowStart = (y + j) * kFrameWidth + cellX;
      for (size_t k = 0; k < kCharWidth; ++k) {
        // Past the end of the buffer is another block's memory: never written.
        if ((bits & (0x80 >> k)) && rowStart + k < frame.size()) frame[rowStart + k] = colour;
      }
    }
  }
}

}  // namespace display
