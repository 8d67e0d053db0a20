// The VGA card and the BIOS video service, as far as the program uses them.
//
// Video holds the card's 256 KB of video memory in four planes, the sequencer,
// graphics controller and DAC registers the program programs, the text cursor the
// BIOS keeps, and the mode switch of interrupt 0x10 function 0 for modes 0x13 and
// 0x03. The program reaches it through CPU-side reads and writes at segment:offset,
// which are decoded by the current register values as the card would decode them, and
// through port writes. Hosts read what is displayed (memory13(), textScreen(),
// palette()) to present it; tests also read the logs of what the program did.
//
// Modelled: memory map select and chain odd/even (graphics controller 6), read map
// select (graphics controller 4), map mask (sequencer 2), memory mode (sequencer 4:
// odd/even disable, chain-4), the DAC's write and read index with its red, green, blue
// steps. Not modelled: write modes other than 0, set/reset, bit mask, latches, read
// mode 1 (graphics controller 5 is stored but not acted on), the CRTC.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pc {

inline constexpr uint8_t kTextMode = 0x03;      // 80 x 25 colour text
inline constexpr uint8_t kGraphicsMode = 0x13;  // 320 x 200, 256 colours, chain-4

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;
inline constexpr int kPictureBytes = kPictureWidth * kPictureHeight;  // 64000

inline constexpr uint16_t kGraphicsSegment = 0xA000;
inline constexpr uint16_t kTextSegment = 0xB800;

// Ports. An index port selects a register, the data port at index port + 1 holds it.
inline constexpr uint16_t kSequencerIndex = 0x3C4;
inline constexpr uint16_t kSequencerData = 0x3C5;
inline constexpr uint16_t kDacReadIndex = 0x3C7;
inline constexpr uint16_t kDacWriteIndex = 0x3C8;
inline constexpr uint16_t kDacData = 0x3C9;
inline constexpr uint16_t kGraphicsIndex = 0x3CE;
inline constexpr uint16_t kGraphicsData = 0x3CF;

// Register indices.
inline constexpr uint8_t kSeqMapMask = 2;
inline constexpr uint8_t kSeqMemoryMode =
    4;  // bit 1 extended memory, bit 2 odd/even off, bit 3 chain-4
inline constexpr uint8_t kGcReadMapSelect = 4;
inline constexpr uint8_t kGcMode = 5;
inline constexpr uint8_t kGcMisc = 6;  // bit 0 graphics, bit 1 chain odd/even, bits 2-3 memory map

// One DAC entry: red, green, blue, 6-bit intensities (0 to 63).
using PaletteEntry = std::array<uint8_t, 3>;
using Palette = std::array<PaletteEntry, 256>;

// 8 x 16 character shapes: byte 16 c + r is row r of code c, bit 7 the leftmost pixel.
using CharShapes = std::span<const uint8_t, 4096>;

struct TextCell {
  uint8_t character;
  uint8_t attribute;
  bool operator==(const TextCell&) const = default;
};
using TextScreen = std::array<TextCell, kTextColumns * kTextRows>;

struct TextCursor {
  int row;
  int column;
  bool operator==(const TextCursor&) const = default;
};

// One port write the program made: a byte write (outb) or a word write (outw).
struct PortWrite {
  uint16_t port;
  uint16_t value;
  bool word;
  bool operator==(const PortWrite&) const = default;
};

// One DAC entry completed through the data port (its third component written).
struct DacWrite {
  uint8_t index;
  PaletteEntry colour;
  bool operator==(const DacWrite&) const = default;
};

// The standard VGA default palette that a switch to mode 0x13 loads: 16 EGA colours,
// 16 greys, nine 24-hue bands (three intensities x three saturations), 8 blacks.
const Palette& defaultPalette();

class Video {
 public:
  // A card that has already been switched to `initialMode` (the PC booted to DOS in
  // mode 3); that switch is not logged. `shapes` is the character generator a switch to
  // mode 3 loads into plane 2; it is copied.
  explicit Video(CharShapes shapes, uint8_t initialMode = kTextMode);

  // Interrupt 0x10 function 0. Mode 0x13: all video memory cleared, chain-4 addressing
  // at 0xA000, default palette. Mode 0x03: odd/even addressing at 0xB800, the text
  // screen filled with spaces of attribute 0x07, cursor (0, 0), the character shapes in
  // plane 2 (32 bytes per code, rows 16 to 31 zero). Other modes are only recorded.
  void setMode(uint8_t mode);
  uint8_t mode() const { return mode_; }

  // CPU access at segment:offset. An address outside the memory window of graphics
  // controller register 6 reads 0xFF and ignores writes. Copies advance the offset and
  // wrap within the segment, as a string move does.
  uint8_t readByte(uint16_t segment, uint16_t offset) const;
  void writeByte(uint16_t segment, uint16_t offset, uint8_t value);
  void copyToVideo(uint16_t segment, uint16_t offset, std::span<const uint8_t> data);
  void copyFromVideo(uint16_t segment, uint16_t offset, std::span<uint8_t> out) const;

  // Port access. outw to an index port writes the low byte as index and the high byte
  // into the data register, as the card latches a 16-bit write.
  void outb(uint16_t port, uint8_t value);
  void outw(uint16_t port, uint16_t value);
  uint8_t inb(uint16_t port);

  // The current value of a sequencer or graphics controller register.
  uint8_t sequencer(uint8_t index) const { return seq_[index & 7]; }
  uint8_t graphics(uint8_t index) const { return gc_[index & 15]; }

  // What the display shows. memory13(): the 64000-byte picture of mode 0x13 (pixel
  // (x, y) at 320 y + x); in other modes it holds whatever the planes hold there.
  std::span<uint8_t> memory13() { return {memory_.data(), kPictureBytes}; }
  std::span<const uint8_t> memory13() const { return {memory_.data(), kPictureBytes}; }
  // The 80 x 25 cells of the text screen as the display reads them from planes 0 and 1.
  TextScreen textScreen() const;
  // Byte `offset` of plane 0 to 3, as the display side reads it.
  uint8_t planeByte(int plane, uint32_t offset) const;
  const Palette& palette() const { return palette_; }
  TextCursor cursor() const { return cursor_; }
  void setCursor(TextCursor cursor) { cursor_ = cursor; }

  // What the program did, for hosts that record it and for tests.
  const std::vector<uint8_t>& modeSwitches() const { return modeSwitches_; }
  const std::vector<PortWrite>& portWrites() const { return portWrites_; }
  const std::vector<DacWrite>& paletteWrites() const { return paletteWrites_; }
  // copyToVideo calls of one whole picture (64000 bytes to 0xA000:0) in mode 0x13.
  int framesPresented() const { return framesPresented_; }

 private:
  void loadModeState(uint8_t mode);
  void writeRegister(uint16_t indexPort, uint8_t index, uint8_t value);
  uint8_t* memoryAt(int plane, uint32_t offset);
  const uint8_t* memoryAt(int plane, uint32_t offset) const;
  // The offset inside the memory window for a CPU address, or -1 outside the window.
  int32_t windowOffset(uint16_t segment, uint16_t offset) const;

  std::array<uint8_t, 4096> shapes_;
  uint8_t mode_ = kTextMode;
  // Plane p, offset o is byte 4 o + p, so that chain-4 address a is byte a: the mode
  // 0x13 picture is then one contiguous run. (A real card keeps chain-4 byte a at plane
  // offset a with the low bits as plane select; nothing the program does can tell.)
  std::vector<uint8_t> memory_;
  std::array<uint8_t, 8> seq_{};
  std::array<uint8_t, 16> gc_{};
  uint8_t seqIndex_ = 0;
  uint8_t gcIndex_ = 0;
  Palette palette_{};
  uint8_t dacWriteIndex_ = 0;
  uint8_t dacReadIndex_ = 0;
  int dacStep_ = 0;  // component (0 red, 1 green, 2 blue) the next data access is for
  PaletteEntry dacLatch_{};
  TextCursor cursor_{0, 0};

  std::vector<uint8_t> modeSwitches_;
  std::vector<PortWrite> portWrites_;
  std::vector<DacWrite> paletteWrites_;
  int framesPresented_ = 0;
};

}  // namespace pc
