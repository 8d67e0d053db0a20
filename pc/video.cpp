#include "pc/video.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// Register values a mode switch loads: map mask, memory mode, read map, mode, misc.
struct ModeRegisters {
  uint8_t mapMask;
  uint8_t memoryMode;
  uint8_t readMap;
  uint8_t gcMode;
  uint8_t misc;
};
constexpr ModeRegisters kTextRegisters{0x03, 0x03, 0x00, 0x10, 0x0E};
constexpr ModeRegisters kGraphicsRegisters{0x0F, 0x0E, 0x00, 0x40, 0x05};

constexpr uint32_t kPlaneBytes = 0x10000;

// One band of 24 hues, from blue through magenta, red, yellow, green and cyan back
// towards blue. levels[0] is the band's lowest component, levels[4] its highest.
void fillHueBand(Palette& palette, int first, const std::array<uint8_t, 5>& levels) {
  auto level = [&](int i) { return levels[static_cast<size_t>(i)]; };
  const uint8_t lo = level(0), hi = level(4);
  for (int k = 0; k < 24; ++k) {
    PaletteEntry& e = palette[static_cast<size_t>(first + k)];
    if (k < 5) {
      e = {level(k), lo, hi};  // blue to magenta: red rises
    } else if (k < 8) {
      e = {hi, lo, level(8 - k)};  // to red: blue falls
    } else if (k < 13) {
      e = {hi, level(k - 8), lo};  // to yellow: green rises
    } else if (k < 16) {
      e = {level(16 - k), hi, lo};  // to green: red falls
    } else if (k < 21) {
      e = {lo, hi, level(k - 16)};  // to cyan: blue rises
    } else {
      e = {lo, level(24 - k), hi};  // towards blue: green falls
    }
  }
}

Palette buildDefaultPalette() {
  Palette p{};
  const PaletteEntry ega[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  std::copy(std::begin(ega), std::end(ega), p.begin());
  const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    uint8_t g = greys[i];
    p[static_cast<size_t>(16 + i)] = {g, g, g};
  }
  // Three intensities (63, 28, 16), each at high, medium and low saturation.
  const std::array<uint8_t, 5> bands[9] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  for (int b = 0; b < 9; ++b) fillHueBand(p, 32 + 24 * b, bands[b]);
  // Entries 248 to 255 stay black.
  return p;
}

}  // namespace

const Palette& defaultPalette() {
  static const Palette kPalette = buildDefaultPalette();
  return kPalette;
}

Video::Video(CharShapes shapes, uint8_t initialMode) : memory_(4 * kPlaneBytes, 0) {
  std::copy(shapes.begin(), shapes.end(), shapes_.begin());
  palette_ = defaultPalette();
  loadModeState(initialMode);
}

void Video::setMode(uint8_t mode) {
  modeSwitches_.push_back(mode);
  loadModeState(mode);
}

void Video::loadModeState(uint8_t mode) {
  mode_ = mode;
  const ModeRegisters* regs = nullptr;
  if (mode == kTextMode) regs = &kTextRegisters;
  if (mode == kGraphicsMode) regs = &kGraphicsRegisters;
  if (regs == nullptr) return;

  seq_[kSeqMapMask] = regs->mapMask;
  seq_[kSeqMemoryMode] = regs->memoryMode;
  gc_[kGcReadMapSelect] = regs->readMap;
  gc_[kGcMode] = regs->gcMode;
  gc_[kGcMisc] = regs->misc;
  std::fill(memory_.begin(), memory_.end(), uint8_t{0});
  dacStep_ = 0;

  if (mode == kGraphicsMode) {
    palette_ = defaultPalette();
    return;
  }
  // The BIOS clears the whole 32 KB text window with blank cells through the text-mode
  // addressing itself, then loads the character generator.
  for (uint32_t w = 0; w < 0x8000; ++w) {
    writeByte(kTextSegment, static_cast<uint16_t>(w), (w & 1) ? 0x07 : 0x20);
  }
  for (uint32_t c = 0; c < 256; ++c) {
    for (uint32_t r = 0; r < 16; ++r) *memoryAt(2, 32 * c + r) = shapes_[16 * c + r];
  }
  cursor_ = {0, 0};
}

uint8_t* Video::memoryAt(int plane, uint32_t offset) {
  return &memory_[4 * (offset % kPlaneBytes) + static_cast<uint32_t>(plane & 3)];
}

const uint8_t* Video::memoryAt(int plane, uint32_t offset) const {
  return &memory_[4 * (offset % kPlaneBytes) + static_cast<uint32_t>(plane & 3)];
}

uint8_t Video::planeByte(int plane, uint32_t offset) const { return *memoryAt(plane, offset); }

int32_t Video::windowOffset(uint16_t segment, uint16_t offset) const {
  static constexpr uint32_t kBase[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
  static constexpr uint32_t kSize[4] = {0x20000, 0x10000, 0x8000, 0x8000};
  const uint32_t map = (gc_[kGcMisc] >> 2) & 3;
  const uint32_t address = uint32_t{segment} * 16 + offset;
  if (address < kBase[map] || address >= kBase[map] + kSize[map]) return -1;
  return static_cast<int32_t>(address - kBase[map]);
}

// Odd/even addressing sends even addresses to planes 0 and 2, odd ones to 1 and 3. The
// stand-in takes it to be on while either switch asks for it (chain odd/even in the
// graphics controller, or odd/even not disabled in the sequencer): plane 2 reads back
// linearly only once both are off, as the character generator capture leaves them.
uint8_t Video::readByte(uint16_t segment, uint16_t offset) const {
  const int32_t w = windowOffset(segment, offset);
  if (w < 0) return 0xFF;
  const uint32_t a = static_cast<uint32_t>(w);
  const bool chain4 = seq_[kSeqMemoryMode] & 0x08;
  const bool oddEven = !(seq_[kSeqMemoryMode] & 0x04) || (gc_[kGcMisc] & 0x02);
  const int readMap = gc_[kGcReadMapSelect] & 3;
  if (chain4) return *memoryAt(static_cast<int>(a & 3), a >> 2);
  if (oddEven) return *memoryAt((readMap & 2) | static_cast<int>(a & 1), a & ~1u);
  return *memoryAt(readMap, a);
}

void Video::writeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  const int32_t w = windowOffset(segment, offset);
  if (w < 0) return;
  const uint32_t a = static_cast<uint32_t>(w);
  const bool chain4 = seq_[kSeqMemoryMode] & 0x08;
  const bool oddEven = !(seq_[kSeqMemoryMode] & 0x04) || (gc_[kGcMisc] & 0x02);
  const int mask = seq_[kSeqMapMask] & 0x0F;
  if (chain4) {
    const int plane = static_cast<int>(a & 3);
    if (mask & (1 << plane)) *memoryAt(plane, a >> 2) = value;
    return;
  }
  for (int plane = 0; plane < 4; ++plane) {
    if (!(mask & (1 << plane))) continue;
    if (oddEven && (plane & 1) != static_cast<int>(a & 1)) continue;
    *memoryAt(plane, oddEven ? (a & ~1u) : a) = value;
  }
}

void Video::copyToVideo(uint16_t segment, uint16_t offset, std::span<const uint8_t> data) {
  // Chain-4 with every plane enabled stores address a at byte a of the planes' memory,
  // so a copy that stays inside the window is one block move, as fast as a frame needs.
  const int32_t first = windowOffset(segment, offset);
  const int32_t last =
      data.empty() ? first : windowOffset(segment, static_cast<uint16_t>(offset + data.size() - 1));
  const bool chain4 = seq_[kSeqMemoryMode] & 0x08;
  if (chain4 && (seq_[kSeqMapMask] & 0x0F) == 0x0F && first >= 0 && last >= first &&
      static_cast<size_t>(last - first) + 1 == data.size() &&
      static_cast<size_t>(last) < memory_.size()) {
    std::memcpy(memory_.data() + first, data.data(), data.size());
  } else {
    for (size_t i = 0; i < data.size(); ++i) {
      writeByte(segment, static_cast<uint16_t>(offset + i), data[i]);
    }
  }
  if (mode_ == kGraphicsMode && segment == kGraphicsSegment && offset == 0 &&
      data.size() == static_cast<size_t>(kPictureBytes)) {
    ++framesPresented_;
  }
}

void Video::copyFromVideo(uint16_t segment, uint16_t offset, std::span<uint8_t> out) const {
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = readByte(segment, static_cast<uint16_t>(offset + i));
  }
}

void Video::writeRegister(uint16_t port, uint8_t index, uint8_t value) {
  if (port == kSequencerIndex) seq_[index & 7] = value;
  if (port == kGraphicsIndex) gc_[index & 15] = value;
}

void Video::outb(uint16_t port, uint8_t value) {
  portWrites_.push_back({port, value, false});
  switch (port) {
    case kSequencerIndex:
      seqIndex_ = value;
      break;
    case kSequencerData:
      writeRegister(kSequencerIndex, seqIndex_, value);
      break;
    case kGraphicsIndex:
      gcIndex_ = value;
      break;
    case kGraphicsData:
      writeRegister(kGraphicsIndex, gcIndex_, value);
      break;
    case kDacWriteIndex:
      dacWriteIndex_ = value;
      dacStep_ = 0;
      break;
    case kDacReadIndex:
      dacReadIndex_ = value;
      dacStep_ = 0;
      break;
    case kDacData:
      // The DAC keeps 6 bits per component and takes the entry over after blue.
      dacLatch_[static_cast<size_t>(dacStep_)] = value & 0x3F;
      if (++dacStep_ == 3) {
        palette_[dacWriteIndex_] = dacLatch_;
        paletteWrites_.push_back({dacWriteIndex_, dacLatch_});
        ++dacWriteIndex_;
        dacStep_ = 0;
      }
      break;
    default:
      break;
  }
}

void Video::outw(uint16_t port, uint16_t value) {
  // A word write puts the low byte on `port` and the high byte on `port` + 1; it is
  // logged once, as the program made it.
  const size_t logged = portWrites_.size();
  outb(port, static_cast<uint8_t>(value & 0xFF));
  outb(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
  portWrites_.resize(logged);
  portWrites_.push_back({port, value, true});
}

uint8_t Video::inb(uint16_t port) {
  switch (port) {
    case kSequencerIndex:
      return seqIndex_;
    case kSequencerData:
      return seq_[seqIndex_ & 7];
    case kGraphicsIndex:
      return gcIndex_;
    case kGraphicsData:
      return gc_[gcIndex_ & 15];
    case kDacWriteIndex:
      return dacWriteIndex_;
    case kDacData: {
      uint8_t v = palette_[dacReadIndex_][static_cast<size_t>(dacStep_)];
      if (++dacStep_ == 3) {
        ++dacReadIndex_;
        dacStep_ = 0;
      }
      return v;
    }
    default:
      return 0xFF;
  }
}

TextScreen Video::textScreen() const {
  TextScreen cells{};
  for (uint32_t i = 0; i < cells.size(); ++i) {
    cells[i] = {*memoryAt(0, 2 * i), *memoryAt(1, 2 * i)};
  }
  return cells;
}

}  // namespace pc
