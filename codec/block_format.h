// The font block's byte layout, in one place, with the decoder and encoder of each
// record side by side. Offsets count from the block's first byte (blockStart); every
// multi-byte number in the target file is big-endian.
//
// Block:
//   0     signature 'P' 'P' 'M' 0x00 'V'                      (5)
//   592   first ChainHeader                                   (32)
//   1044  blockChecksum: sum of BE words 1048 .. length-4     (4)
//   1050  blockLengthField: block length - 1044               (2)
//   1080  four FontHeaders                                    (4 x 44)
//   1260  RunRecords of fonts 0, 1, 2, 3                      (8 R)
//   +8R   RunTableTrailer                                     (32)
//   +32   WidthRecords for widths 2..13                       (12 x 12)
//   +144  WidthSections with 0..3 filler bytes each           (A)
//   +A    BlockFooter                                         (16)
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fontstore/font_store.h"

namespace codec {

inline constexpr std::array<uint8_t, 5> kSignature = {'P', 'P', 'M', 0x00, 'V'};

inline constexpr int kChecksumOffset = 1044;
inline constexpr int kChecksumStart = 1048;
inline constexpr int kLengthFieldOffset = 1050;
inline constexpr int kLengthFieldBase = 1044;
inline constexpr int kFontHeadersOffset = 1080;
inline constexpr int kRunRecordsOffset = 1260;  // also the size of the block's head
inline constexpr int kTrailerSize = 32;
inline constexpr int kMinWidth = fontstore::kMinGlyphWidth;    // 2
inline constexpr int kMaxWidth = fontstore::kMaxGlyphWidth;    // 13
inline constexpr int kWidthCount = kMaxWidth - kMinWidth + 1;  // 12 records and sections
inline constexpr int kFooterSize = 16;

// Work-buffer limits of the rebuild.
inline constexpr int kMaxRunsPerFont = 600;
inline constexpr int kBitmapAreaSize = 40000;
// The loader decodes a run whole; the writer cuts runs at this many codes so that a
// reader counting codes in 8 bits reads the same block.
inline constexpr int kMaxRunCodes = 256;

// Big-endian numbers, read and written only through these.
inline uint16_t readBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t readBe24(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}
inline uint32_t readBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | readBe24(p + 1);
}
inline void writeBe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
inline void writeBe24(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 16);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v);
}
inline void writeBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  writeBe24(p + 1, v);
}

// ChainHeader (32 bytes; only the link is ours):
//   0   (not ours)                                           (21)
//   21  nextOffset: distance to the next header's first byte (3, 0xFFFFFF ends the chain)
//   24  (not ours)                                           (8)
inline constexpr int kFirstChainHeader = 592;
inline constexpr int kChainHeaderSize = 32;
inline constexpr int kNextOffsetField = 21;
inline constexpr uint32_t kChainEndMark = 0xFFFFFF;
// chainEnd is this far past the last header's first byte; the tail scan starts there.
inline constexpr int kChainEndInHeader = 16;
inline constexpr int kTailAlignment = 16;

inline uint32_t decodeNextOffset(const uint8_t* header) {
  return readBe24(header + kNextOffsetField);
}
inline void encodeNextOffset(uint8_t* header, uint32_t nextOffset) {
  writeBe24(header + kNextOffsetField, nextOffset);
}

// blockLengthField (2 bytes at 1050): the block length minus 1044.
// The length is a 16-bit sum, as the block's own arithmetic has it.
inline int32_t decodeBlockLength(const uint8_t* field) {
  return static_cast<uint16_t>(readBe16(field) + kLengthFieldBase);
}
// Requires: 1044 <= length <= 1044 + 0xFFFF.
inline void encodeBlockLength(uint8_t* field, size_t length) {
  writeBe16(field, static_cast<uint16_t>(length - kLengthFieldBase));
}

// FontHeader (44 bytes, one per font; the rest is carried unchanged by the writer):
//   18  lastRunIndex: the font's number of RunRecords minus 1   (2)
//   28  fontName: one byte per character, byte 0 for a space   (16)
inline constexpr int kFontHeaderSize = 44;
inline constexpr int kLastRunIndexField = 18;
inline constexpr int kFontNameField = 28;
inline constexpr int kFontNameSize = 16;

struct FontHeader {
  int runCount = 0;                           // lastRunIndex + 1
  std::array<uint8_t, kFontNameSize> name{};  // with byte 0 read as a space
};

inline FontHeader decodeFontHeader(const uint8_t* p) {
  FontHeader h;
  h.runCount = readBe16(p + kLastRunIndexField) + 1;
  for (int i = 0; i < kFontNameSize; ++i) {
    const uint8_t c = p[kFontNameField + i];
    h.name[static_cast<size_t>(i)] = c == 0 ? ' ' : c;
  }
  return h;
}
// The writer sets only the run count; the name stays as the old block had it.
// Requires: runCount >= 1.
inline void encodeFontHeaderRunCount(uint8_t* p, size_t runCount) {
  writeBe16(p + kLastRunIndexField, static_cast<uint16_t>(runCount - 1));
}

// RunRecord (8 bytes):
//   firstCode(2) lastCode(2) startRow:18|widthCode:4|0:1|notSixRows:1 (3) heightCode(1)
inline constexpr int kRunRecordSize = 8;

struct RunRecord {
  uint16_t firstCode = 0;
  uint16_t lastCode = 0;
  uint32_t startRow = 0;  // 18-bit field; loading takes it modulo 65536
  uint8_t widthCode = 0;  // width - 2
  bool notSixRows = false;
  uint8_t heightCode = 0;
};

inline RunRecord decodeRunRecord(const uint8_t* p) {
  RunRecord r;
  r.firstCode = readBe16(p);
  r.lastCode = readBe16(p + 2);
  uint32_t v = readBe24(p + 4);
  r.startRow = v >> 6;
  r.widthCode = static_cast<uint8_t>((v >> 2) & 15);
  r.notSixRows = (v & 1) != 0;
  r.heightCode = p[7];
  return r;
}

inline void encodeRunRecord(const RunRecord& r, uint8_t* p) {
  writeBe16(p, r.firstCode);
  writeBe16(p + 2, r.lastCode);
  writeBe24(p + 4, (r.startRow << 6 | static_cast<uint32_t>(r.widthCode & 15) << 2 |
                    (r.notSixRows ? 1u : 0u)) &
                       0xFFFFFF);
  p[7] = r.heightCode;
}

// WidthRecord (12 bytes, one per width 2..13, in width order):
//   0(2) sectionDistance(2) 0(1) 1(1) 0(1) width(1) 0(2) sectionRows(2)
// sectionDistance counts from the record's first byte to its section's first byte.
inline constexpr int kWidthRecordSize = 12;
inline constexpr int kWidthRecordsSize = kWidthCount * kWidthRecordSize;

struct WidthRecord {
  uint16_t sectionDistance = 0;
  uint8_t width = 0;
  uint16_t sectionRows = 0;  // a multiple of 8
};

// The loader uses only sectionDistance: a record's place gives its width.
inline WidthRecord decodeWidthRecord(const uint8_t* p) {
  WidthRecord r;
  r.sectionDistance = readBe16(p + 2);
  r.width = p[7];
  r.sectionRows = readBe16(p + 10);
  return r;
}

inline void encodeWidthRecord(const WidthRecord& r, uint8_t* p) {
  writeBe16(p, 0);
  writeBe16(p + 2, r.sectionDistance);
  p[4] = 0;
  p[5] = 1;
  p[6] = 0;
  p[7] = r.width;
  writeBe16(p + 8, 0);
  writeBe16(p + 10, r.sectionRows);
}

// WidthSection of width w: rows/8 groups of w bytes, then 0 to 3 filler bytes of 0 so
// that the next section begins on a multiple of 4. Byte x of group g holds column x;
// its bit (1 shl r) is the pixel of row 8g + r.
inline constexpr int kRowsPerGroup = 8;

// Index, in a section of width `width`, of the byte that holds column `column` of `row`.
inline size_t sectionByte(int width, uint32_t row, int column) {
  return row / kRowsPerGroup * static_cast<size_t>(width) + static_cast<size_t>(column);
}
// The bit of that byte that is the pixel.
inline uint8_t sectionBit(uint32_t row) {
  return static_cast<uint8_t>(1u << (row % kRowsPerGroup));
}

// BlockFooter: the block's last 16 bytes, carried unchanged by the writer.
// Block length without run records and sections: 1436 + 16.
inline constexpr int kFixedBlockSize =
    kRunRecordsOffset + kTrailerSize + kWidthRecordsSize + kFooterSize;

// blockChecksum: the sum modulo 2^32 of the big-endian words from kChecksumStart to the
// block's end. Requires: block.size() a multiple of 4.
inline uint32_t blockChecksum(std::span<const uint8_t> block) {
  uint32_t sum = 0;
  for (size_t i = kChecksumStart; i + 4 <= block.size(); i += 4) sum += readBe32(block.data() + i);
  return sum;
}
inline void encodeBlockChecksum(std::span<uint8_t> block) {
  writeBe32(block.data() + kChecksumOffset, blockChecksum(block));
}

}  // namespace codec
