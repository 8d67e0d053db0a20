// The font block's byte layout, in one place. Offsets count from the block's first
// byte (blockStart); every multi-byte number in the target file is big-endian.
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
// FontHeader:  lastRunIndex at 18 (2), fontName at 28 (16, byte 0 = space)
// ChainHeader: nextOffset at 21 (3, 0xFFFFFF ends the chain)
// RunRecord:   firstCode(2) lastCode(2) startRow:18|widthCode:4|0:1|notSixRows:1 (3) heightCode(1)
// WidthRecord: 0(2) sectionDistance(2) 0 1 0 width (4) 0(2) sectionRows(2)
// WidthSection of width w: rows/8 groups of w bytes; byte x of group g holds column x,
//   bit (1 shl r) is row 8g + r.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fontstore/font_store.h"

namespace codec {

inline constexpr std::array<uint8_t, 5> kSignature = {'P', 'P', 'M', 0x00, 'V'};
inline constexpr int kFirstChainHeader = 592;
inline constexpr int kChainHeaderSize = 32;
inline constexpr int kNextOffsetField = 21;
inline constexpr uint32_t kChainEndMark = 0xFFFFFF;
// chainEnd is this far past the last header's first byte; the tail scan starts there.
inline constexpr int kChainEndInHeader = 16;
inline constexpr int kTailAlignment = 16;

inline constexpr int kChecksumOffset = 1044;
inline constexpr int kChecksumStart = 1048;
inline constexpr int kLengthFieldOffset = 1050;
inline constexpr int kLengthFieldBase = 1044;
inline constexpr int kFontHeadersOffset = 1080;
inline constexpr int kFontHeaderSize = 44;
inline constexpr int kLastRunIndexField = 18;
inline constexpr int kFontNameField = 28;
inline constexpr int kRunRecordsOffset = 1260;  // also the size of the block's head
inline constexpr int kRunRecordSize = 8;
inline constexpr int kTrailerSize = 32;
inline constexpr int kWidthRecordSize = 12;
inline constexpr int kMinWidth = fontstore::kMinGlyphWidth;  // 2
inline constexpr int kMaxWidth = fontstore::kMaxGlyphWidth;  // 13
inline constexpr int kWidthCount = kMaxWidth - kMinWidth + 1;  // 12 records and sections
inline constexpr int kWidthRecordsSize = kWidthCount * kWidthRecordSize;
inline constexpr int kFooterSize = 16;
// Block length without run records and sections: 1436 + 16.
inline constexpr int kFixedBlockSize = kRunRecordsOffset + kTrailerSize + kWidthRecordsSize + kFooterSize;

// Work-buffer limits of the rebuild.
inline constexpr int kMaxRunsPerFont = 600;
inline constexpr int kBitmapAreaSize = 40000;
// The loader decodes a run whole; the writer cuts runs at this many codes so that a
// reader counting codes in 8 bits reads the same block.
inline constexpr int kMaxRunCodes = 256;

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
  writeBe24(p + 4, (r.startRow << 6 | static_cast<uint32_t>(r.widthCode & 15) << 2 | (r.notSixRows ? 1u : 0u)) & 0xFFFFFF);
  p[7] = r.heightCode;
}

// Sum modulo 2^32 of the big-endian words from kChecksumStart to the block's end.
// Requires: block.size() a multiple of 4.
inline uint32_t blockChecksum(std::span<const uint8_t> block) {
  uint32_t sum = 0;
  for (size_t i = kChecksumStart; i + 4 <= block.size(); i += 4) sum += readBe32(block.data() + i);
  return sum;
}

}  // namespace codec
