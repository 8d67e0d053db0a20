#include "codec/load.h"

#include <vector>

#include "codec/block_format.h"

namespace codec {

using io::Status;

namespace {

// Where one glyph's bitmap lies, gathered from the runs before any bitmap is read.
struct GlyphLocation {
  uint16_t code;
  uint16_t row;
  uint8_t width;
  uint8_t heightCode;
};

Status decode(io::File& file, const std::string& name, int64_t start, fontstore::FontTable& fonts,
              fontstore::RunTableTrailer& trailer) {
  const auto& heights = fontstore::heightTable();

  // 1. Font headers: run counts and names.
  int runCounts[fontstore::kFontCount];
  FB_RETURN_IF_ERROR(file.seek(start + kFontHeadersOffset), "loadFonts: seek font headers");
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    uint8_t header[kFontHeaderSize];
    FB_RETURN_IF_ERROR(file.read(header), "loadFonts: read font header");
    runCounts[f] = readBe16(header + kLastRunIndexField) + 1;
    fontstore::FontName& fontName = fonts[f].name;
    fontName.length = fontstore::kNameLength;
    for (int i = 0; i < fontstore::kNameLength; ++i) {
      uint8_t c = header[kFontNameField + i];
      fontName.chars[static_cast<size_t>(i)] = c == 0 ? ' ' : c;
    }
  }

  // 2. Runs, expanded into one location list per font.
  std::vector<GlyphLocation> lists[fontstore::kFontCount];
  FB_RETURN_IF_ERROR(file.seek(start + kRunRecordsOffset), "loadFonts: seek run records");
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    lists[f].reserve(fontstore::kMaxGlyphs);
    for (int r = 0; r < runCounts[f]; ++r) {
      uint8_t bytes[kRunRecordSize];
      FB_RETURN_IF_ERROR(file.read(bytes), "loadFonts: read run record");
      RunRecord run = decodeRunRecord(bytes);
      int width = run.widthCode + kMinWidth;
      if (width > kMaxWidth) {
        return Status::refused("Font " + std::to_string(f) + " of " + name + " has glyphs of width " +
                               std::to_string(width) + ", which the block has no bitmap section for");
      }
      // Codes count in 16 bits, so lastCode below firstCode wraps through 0xFFFF.
      int codes = static_cast<uint16_t>(run.lastCode - run.firstCode) + 1;
      if (static_cast<int>(lists[f].size()) + codes > fontstore::kMaxGlyphs) {
        return Status::refused("Font " + std::to_string(f) + " of " + name + " has more than " +
                               std::to_string(fontstore::kMaxGlyphs) + " glyphs");
      }
      uint16_t row = static_cast<uint16_t>(run.startRow);
      for (int k = 0; k < codes; ++k) {
        lists[f].push_back({static_cast<uint16_t>(run.firstCode + k), row, static_cast<uint8_t>(width),
                            run.heightCode});
        row = static_cast<uint16_t>(row + heights[run.heightCode]);
      }
    }
  }

  // 3. Trailer, 4. width records: each section lies sectionDistance past its record.
  FB_RETURN_IF_ERROR(file.read(trailer), "loadFonts: read run table trailer");
  int64_t recordPos = start + kRunRecordsOffset + int64_t{kRunRecordSize} *
                                                      (runCounts[0] + runCounts[1] + runCounts[2] + runCounts[3]) +
                      kTrailerSize;
  int64_t sectionPos[kWidthCount];
  for (int i = 0; i < kWidthCount; ++i, recordPos += kWidthRecordSize) {
    uint8_t record[kWidthRecordSize];
    FB_RETURN_IF_ERROR(file.read(record), "loadFonts: read width record");
    sectionPos[i] = recordPos + readBe16(record + 2);
  }

  // 5. Bitmaps: the glyph's first 8-row group and the two after it.
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    std::vector<fontstore::Glyph>& glyphs = fonts[f].glyphs;
    for (size_t k = 0; k < lists[f].size(); ++k) {
      const GlyphLocation& loc = lists[f][k];
      fontstore::Glyph& g = glyphs[k];
      g.code = loc.code;
      g.width = loc.width;
      g.heightCode = loc.heightCode;
      const int w = loc.width;
      uint8_t groups[3 * kMaxWidth];
      FB_RETURN_IF_ERROR(file.seek(sectionPos[w - kMinWidth] + int64_t{w} * (loc.row / 8)),
                         "loadFonts: seek bitmap");
      FB_RETURN_IF_ERROR(file.read(std::span<uint8_t>(groups, static_cast<size_t>(3 * w))), "loadFonts: read bitmap");
      for (uint16_t& row : g.rows) row = 0;
      const int h = heights[loc.heightCode];
      for (int m = 0; m < h; ++m) {
        const uint8_t* group = groups + w * (((loc.row % 8) + m) / 8);
        const uint8_t bit = static_cast<uint8_t>(1u << ((loc.row + m) % 8));
        for (int x = 0; x < w; ++x) {
          if (group[x] & bit) g.rows[m] = static_cast<uint16_t>(g.rows[m] | (1u << x));
        }
      }
    }
    fonts[f].glyphCount = static_cast<uint16_t>(lists[f].size());
  }
  return Status();
}

}  // namespace

Status loadFonts(io::FileSystem& files, const std::string& targetName, int32_t blockStart,
                 fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer) {
  // Decode into a copy so that a refusal or a failed read leaves the store as it was.
  fontstore::FontTable staged = fonts;
  fontstore::RunTableTrailer stagedTrailer = trailer;
  FB_RETURN_IF_ERROR(io::withExistingFile(files, targetName, "loadFonts: open " + targetName, "loadFonts: close",
                                          [&](io::File& file) {
                                            return decode(file, targetName, blockStart, staged, stagedTrailer);
                                          }),
                     "");
  fonts = std::move(staged);
  trailer = stagedTrailer;
  return Status();
}

}  // namespace codec
