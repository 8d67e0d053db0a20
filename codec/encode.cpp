#include "codec/encode.h"

#include <algorithm>
#include <array>
#include <span>

#include "codec/block_format.h"

namespace codec {

using fontstore::FontTable;
using fontstore::Glyph;
using io::Result;
using io::Status;

namespace {

// Glyphs of one width from the four fonts share a section, in this font order.
constexpr int kSectionFontOrder[fontstore::kFontCount] = {0, 2, 1, 3};

// Each glyph's start row in its section, per font, in glyph order.
using RowOffsets = std::array<std::vector<uint16_t>, fontstore::kFontCount>;
using RunLists = std::array<std::vector<RunRecord>, fontstore::kFontCount>;

// The twelve WidthSections with their fillers, laid out as in the block, and the
// WidthRecords that point at them.
struct Sections {
  std::vector<uint8_t> area;  // A bytes
  std::array<uint8_t, kWidthRecordsSize> records{};
};

Status checkStore(const FontTable& fonts) {
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const fontstore::Font& font = fonts[f];
    if (font.glyphCount == 0)
      return Status::refused("Font " + std::to_string(f) +
                             " has no glyphs; a rebuild needs at least one");
    for (const Glyph& g : fontstore::glyphsInUse(font)) {
      if (!fontstore::isGlyphWidth(g.width)) {
        return Status::refused(fontstore::widthRefusal("Glyph " + fontstore::codeText(g.code) +
                                                           " of font " + std::to_string(f) +
                                                           " has width " + std::to_string(g.width),
                                                       "a rebuild needs"));
      }
    }
  }
  return Status();
}

// The pixel rows the glyphs of width `w` of one font take in its section.
size_t fontSectionRows(const fontstore::Font& font, int w) {
  size_t rows = 0;
  for (const Glyph& g : fontstore::glyphsInUse(font)) {
    if (g.width == w) rows += fontstore::heightTable()[g.heightCode];
  }
  return rows;
}

// The pixel rows the glyphs of width `w` take in its section, before rounding to groups.
size_t sectionRowsOf(const FontTable& fonts, int w) {
  size_t rows = 0;
  for (const fontstore::Font& font : fonts) rows += fontSectionRows(font, w);
  return rows;
}

// Packs the glyphs of width `w` one below the other into `section` (zeroed, large enough)
// and records where each begins. Returns the number of rows used.
uint32_t packSection(const FontTable& fonts, int w, uint8_t* section, RowOffsets& rowOffsets) {
  uint32_t p = 0;
  for (int f : kSectionFontOrder) {
    const std::span<const Glyph> glyphs = fontstore::glyphsInUse(fonts[static_cast<size_t>(f)]);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      const Glyph& g = glyphs[i];
      if (g.width != w) continue;
      rowOffsets[static_cast<size_t>(f)][i] = static_cast<uint16_t>(p);
      const int h = fontstore::heightTable()[g.heightCode];
      for (int m = 0; m < h; ++m) {
        const uint32_t y = p + static_cast<uint32_t>(m);
        for (int x = 0; x < w; ++x) {
          if (g.rows[m] & (1u << x)) section[sectionByte(w, y, x)] |= sectionBit(y);
        }
      }
      p += static_cast<uint32_t>(h);
    }
  }
  return p;
}

// Sections: one per width, each padded to whole 8-row groups and then to 4 bytes.
// Refuses sections that the records' 16-bit fields cannot describe.
Result<Sections> packSections(const FontTable& fonts, RowOffsets& rowOffsets) {
  Sections out;
  size_t a = 0;
  for (int w = kMinWidth; w <= kMaxWidth; ++w) {
    const size_t rows = sectionRowsOf(fonts, w);
    out.area.resize(a + (rows + 7) / 8 * static_cast<size_t>(w) + 4, 0);
    uint32_t p = packSection(fonts, w, out.area.data() + a, rowOffsets);
    p = (p + 7) / 8 * 8;
    const size_t distance = static_cast<size_t>(kWidthRecordSize * (kMaxWidth + 1 - w)) + a;
    if (distance > 0xFFFF || p > 0xFFFF) {
      return Status::refused("The fonts' bitmaps are too large for the font block's 16-bit fields");
    }
    const WidthRecord record{static_cast<uint16_t>(distance), static_cast<uint8_t>(w),
                             static_cast<uint16_t>(p)};
    encodeWidthRecord(record, out.records.data() + (w - kMinWidth) * kWidthRecordSize);
    a += p / 8 * static_cast<size_t>(w);
    a = (a + 3) / 4 * 4;
  }
  out.area.resize(a);
  return out;
}

// Runs: the font's glyphs in store order, cut where a run must end.
std::vector<RunRecord> cutRuns(const fontstore::Font& font,
                               const std::vector<uint16_t>& rowOffsets) {
  const auto& heights = fontstore::heightTable();
  std::vector<RunRecord> runs;
  const std::span<const Glyph> glyphs = fontstore::glyphsInUse(font);
  size_t i = 0;
  while (i < glyphs.size()) {
    const Glyph& first = glyphs[i];
    size_t j = i + 1;
    while (j < glyphs.size() && j - i < size_t{kMaxRunCodes}) {
      const Glyph& g = glyphs[j];
      if (g.width != first.width || g.heightCode != first.heightCode ||
          g.code != static_cast<uint16_t>(first.code + (j - i))) {
        break;
      }
      ++j;
    }
    RunRecord run;
    run.firstCode = first.code;
    run.lastCode = glyphs[j - 1].code;
    run.startRow = rowOffsets[i];
    run.widthCode = static_cast<uint8_t>(first.width - kMinWidth);
    run.notSixRows = heights[first.heightCode] != 6;
    run.heightCode = first.heightCode;
    runs.push_back(run);
    i = j;
  }
  return runs;
}

// Assembly: the old head with its length and run counts set, the runs of fonts 0 to 3,
// the trailer, the width records, the sections, the old footer; then the checksum.
std::vector<uint8_t> assembleBlock(std::span<const uint8_t> oldBlock, const RunLists& runs,
                                   const fontstore::RunTableTrailer& trailer,
                                   const Sections& sections, size_t length) {
  std::vector<uint8_t> block(length);
  std::copy_n(oldBlock.begin(), kRunRecordsOffset, block.begin());
  encodeBlockLength(block.data() + kLengthFieldOffset, length);
  uint8_t* out = block.data() + kRunRecordsOffset;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    encodeFontHeaderRunCount(block.data() + kFontHeadersOffset + kFontHeaderSize * f,
                             runs[f].size());
    for (const RunRecord& r : runs[f]) {
      encodeRunRecord(r, out);
      out += kRunRecordSize;
    }
  }
  out = std::copy(trailer.begin(), trailer.end(), out);
  out = std::copy(sections.records.begin(), sections.records.end(), out);
  out = std::copy(sections.area.begin(), sections.area.end(), out);
  std::copy(oldBlock.end() - kFooterSize, oldBlock.end(), out);
  encodeBlockChecksum(block);
  return block;
}

// The bytes of the 8-row groups that `rows` rows of width `w` reach into.
int64_t groupBytes(size_t rows, int w) {
  return static_cast<int64_t>((rows + kRowsPerGroup - 1) / kRowsPerGroup) * w;
}

}  // namespace

int64_t EncodedBytes::total() const {
  int64_t sum = fixedBytes + fillerBytes;
  for (int64_t b : fontBytes) sum += b;
  return sum;
}

Result<EncodedBytes> encodedBytes(const FontTable& fonts) {
  FB_RETURN_IF_ERROR(checkStore(fonts), "");
  EncodedBytes out;
  out.fixedBytes = kFixedBlockSize;
  int64_t area = 0;
  for (int w = kMinWidth; w <= kMaxWidth; ++w) {
    // Each font's share is the groups its rows reach past those of the fonts before it.
    size_t rows = 0;
    for (int f : kSectionFontOrder) {
      const size_t end = rows + fontSectionRows(fonts[static_cast<size_t>(f)], w);
      out.fontBytes[static_cast<size_t>(f)] += groupBytes(end, w) - groupBytes(rows, w);
      rows = end;
    }
    area += groupBytes(rows, w);
    const int64_t padded = (area + 3) / 4 * 4;
    out.fillerBytes += padded - area;
    area = padded;
  }
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const std::vector<uint16_t> noOffsets(fontstore::glyphsInUse(fonts[f]).size(), 0);
    out.fontBytes[f] += kRunRecordSize * static_cast<int64_t>(cutRuns(fonts[f], noOffsets).size());
  }
  return out;
}

Result<std::vector<uint8_t>> encodeFontBlock(std::span<const uint8_t> oldBlock, FontTable& fonts,
                                             const fontstore::RunTableTrailer& trailer) {
  FB_RETURN_IF_ERROR(checkStore(fonts), "");
  RowOffsets rowOffsets;
  for (size_t f = 0; f < fontstore::kFontCount; ++f)
    rowOffsets[static_cast<size_t>(f)].assign(fontstore::glyphsInUse(fonts[f]).size(), 0);
  FB_ASSIGN_OR_RETURN(const Sections sections, packSections(fonts, rowOffsets), "");

  RunLists runs;
  size_t runTotal = 0;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    runs[static_cast<size_t>(f)] = cutRuns(fonts[f], rowOffsets[static_cast<size_t>(f)]);
    runTotal += runs[static_cast<size_t>(f)].size();
  }
  const size_t n =
      static_cast<size_t>(kFixedBlockSize) + kRunRecordSize * runTotal + sections.area.size();
  if (n - kLengthFieldBase > 0xFFFF) {
    return Status::refused("The new font block would be " + std::to_string(n) +
                           " bytes long, more than its 16-bit length field can hold");
  }
  std::vector<uint8_t> block = assembleBlock(oldBlock, runs, trailer, sections, n);

  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const std::vector<uint16_t>& offsets = rowOffsets[static_cast<size_t>(f)];
    for (size_t i = 0; i < offsets.size(); ++i) fonts[f].glyphs[i].rowOffset = offsets[i];
  }
  return block;
}

}  // namespace codec
