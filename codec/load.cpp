#include "codec/load.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "codec/block_format.h"
#include "codec/block_reader.h"
#include "codec/locate.h"

namespace codec {

using io::Status;

namespace {

static_assert(kFontNameSize == fontstore::kNameLength,
              "a font's name is its header's 16 name bytes");

// Where one glyph's bitmap lies, gathered from the runs before any bitmap is read.
struct GlyphLocation {
  uint16_t code;
  uint16_t row;
  uint8_t width;
  uint8_t heightCode;
};

using RunCounts = std::array<int, fontstore::kFontCount>;
using LocationLists = std::array<std::vector<GlyphLocation>, fontstore::kFontCount>;
// File position of each width's section.
using SectionPositions = std::array<int64_t, kWidthCount>;

// Seeks to `position`, which must be one the format can address: a position past
// kMaxPosition is refused, naming `what`, before anything is read there.
Status seekTo(BlockReader& file, int64_t position, const char* what, const std::string& name,
              const char* place) {
  FB_RETURN_IF_ERROR(checkAddressable(what, position, name), "");
  return file.seek(position).at(place);
}

// 1. Font headers: each font's run count and name.
Status readFontHeaders(BlockReader& file, int64_t start, const std::string& name,
                       fontstore::FontTable& fonts, RunCounts& runCounts) {
  file.expect(start + kFontHeadersOffset, start + kRunRecordsOffset);
  FB_RETURN_IF_ERROR(seekTo(file, start + kFontHeadersOffset, "The first font header", name,
                            "loadFonts: seek font headers"),
                     "");
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    uint8_t bytes[kFontHeaderSize];
    FB_RETURN_IF_ERROR(file.read(bytes), "loadFonts: read font header");
    const FontHeader header = decodeFontHeader(bytes);
    runCounts[static_cast<size_t>(f)] = header.runCount;
    fonts[f].name.length = fontstore::kNameLength;
    fonts[f].name.chars = header.name;
  }
  return Status();
}

// Appends the glyphs of `run` to `list`, one below the other from its start row.
// Refuses a width without a section and a font of more than 800 glyphs.
Status expandRun(const RunRecord& run, int font, const std::string& name,
                 std::vector<GlyphLocation>& list) {
  const auto& heights = fontstore::heightTable();
  const int width = run.widthCode + kMinWidth;
  if (width > kMaxWidth) {
    return Status::refused("Font " + std::to_string(font) + " of " + name +
                           " has glyphs of width " + std::to_string(width) +
                           ", which the block has no bitmap section for");
  }
  // Codes count in 16 bits, so lastCode below firstCode wraps through 0xFFFF.
  const int codes = static_cast<uint16_t>(run.lastCode - run.firstCode) + 1;
  if (static_cast<int>(list.size()) + codes > fontstore::kMaxGlyphs) {
    return Status::refused("Font " + std::to_string(font) + " of " + name + " has more than " +
                           std::to_string(fontstore::kMaxGlyphs) + " glyphs");
  }
  uint16_t row = static_cast<uint16_t>(run.startRow);
  for (int k = 0; k < codes; ++k) {
    list.push_back({static_cast<uint16_t>(run.firstCode + k), row, static_cast<uint8_t>(width),
                    run.heightCode});
    row = static_cast<uint16_t>(row + heights[run.heightCode]);
  }
  return Status();
}

// 2. Runs, expanded into one location list per font.
Status readRuns(BlockReader& file, int64_t start, const std::string& name,
                const RunCounts& runCounts, LocationLists& lists) {
  // The run records, the trailer and the width records, read on one after the other.
  const int runTotal = runCounts[0] + runCounts[1] + runCounts[2] + runCounts[3];
  file.expect(start + kRunRecordsOffset, start + kRunRecordsOffset +
                                             int64_t{kRunRecordSize} * runTotal + kTrailerSize +
                                             kWidthRecordsSize);
  FB_RETURN_IF_ERROR(seekTo(file, start + kRunRecordsOffset, "The first run record", name,
                            "loadFonts: seek run records"),
                     "");
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    std::vector<GlyphLocation>& list = lists[static_cast<size_t>(f)];
    list.reserve(fontstore::kMaxGlyphs);
    for (int r = 0; r < runCounts[static_cast<size_t>(f)]; ++r) {
      uint8_t bytes[kRunRecordSize];
      FB_RETURN_IF_ERROR(file.read(bytes), "loadFonts: read run record");
      FB_RETURN_IF_ERROR(expandRun(decodeRunRecord(bytes), static_cast<int>(f), name, list), "");
    }
  }
  return Status();
}

// 3. Trailer and 4. width records, read on from the run records: each section lies
// sectionDistance past its record.
Status readSections(BlockReader& file, int64_t start, const std::string& name,
                    const RunCounts& runCounts, fontstore::RunTableTrailer& trailer,
                    SectionPositions& sections) {
  FB_RETURN_IF_ERROR(file.read(trailer), "loadFonts: read run table trailer");
  const int runTotal = runCounts[0] + runCounts[1] + runCounts[2] + runCounts[3];
  int64_t recordPos = start + kRunRecordsOffset + int64_t{kRunRecordSize} * runTotal + kTrailerSize;
  for (int64_t& section : sections) {
    uint8_t bytes[kWidthRecordSize];
    FB_RETURN_IF_ERROR(checkAddressable("A width record", recordPos, name), "");
    FB_RETURN_IF_ERROR(file.read(bytes), "loadFonts: read width record");
    section = recordPos + decodeWidthRecord(bytes).sectionDistance;
    recordPos += kWidthRecordSize;
  }
  return Status();
}

// File position of the bitmap bytes of the glyph at `loc`: the 8-row group its first row
// lies in, then the two after it (3 × width bytes), enough for 13 rows starting anywhere
// in a group.
int64_t bitmapPosition(const GlyphLocation& loc, const SectionPositions& sections) {
  return sections[static_cast<size_t>(loc.width - kMinWidth)] +
         static_cast<int64_t>(sectionByte(loc.width, loc.row, 0));
}

// Reads the bitmap of the glyph at `loc` into `g`.
Status readBitmap(BlockReader& file, const std::string& name, const GlyphLocation& loc,
                  const SectionPositions& sections, fontstore::Glyph& g) {
  g.code = loc.code;
  g.width = loc.width;
  g.heightCode = loc.heightCode;
  const int w = loc.width;
  uint8_t groups[3 * kMaxWidth];
  FB_RETURN_IF_ERROR(seekTo(file, bitmapPosition(loc, sections), "A glyph's bitmap", name,
                            "loadFonts: seek bitmap"),
                     "");
  FB_RETURN_IF_ERROR(file.read(std::span<uint8_t>(groups, static_cast<size_t>(3 * w))),
                     "loadFonts: read bitmap");
  for (uint16_t& row : g.rows) row = 0;
  const uint32_t firstRow = loc.row % kRowsPerGroup;  // in groups[]
  const int h = fontstore::heightTable()[loc.heightCode];
  for (int m = 0; m < h; ++m) {
    const uint32_t y = firstRow + static_cast<uint32_t>(m);
    for (int x = 0; x < w; ++x) {
      if (groups[sectionByte(w, y, x)] & sectionBit(y))
        g.rows[m] = static_cast<uint16_t>(g.rows[m] | (1u << x));
    }
  }
  return Status();
}

// 5. Bitmaps, font by font in list order; then the glyph counts.
Status readBitmaps(BlockReader& file, const std::string& name, const LocationLists& lists,
                   const SectionPositions& sections, fontstore::FontTable& fonts) {
  // The bitmaps lie, in no order, between the first glyph's bytes and the last one's.
  int64_t from = INT64_MAX, to = 0;
  for (const std::vector<GlyphLocation>& list : lists) {
    for (const GlyphLocation& loc : list) {
      const int64_t at = bitmapPosition(loc, sections);
      from = std::min(from, at);
      to = std::max(to, at + 3 * loc.width);
    }
  }
  file.expect(from, to);
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const std::vector<GlyphLocation>& list = lists[static_cast<size_t>(f)];
    for (size_t k = 0; k < list.size(); ++k) {
      FB_RETURN_IF_ERROR(readBitmap(file, name, list[k], sections, fonts[f].glyphs[k]), "");
    }
    fonts[f].glyphCount = static_cast<uint16_t>(list.size());
  }
  return Status();
}

// The window the block is read through: a whole block of four full fonts fits in it, so
// the block is read in one piece, and a section further away costs one more read.
constexpr size_t kLoadWindow = size_t{256} << 10;

Status decode(io::File& blockFile, const std::string& name, int64_t start,
              fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer) {
  BlockReader file(blockFile, kLoadWindow);
  RunCounts runCounts{};
  LocationLists lists;
  SectionPositions sections{};
  FB_RETURN_IF_ERROR(readFontHeaders(file, start, name, fonts, runCounts), "");
  FB_RETURN_IF_ERROR(readRuns(file, start, name, runCounts, lists), "");
  FB_RETURN_IF_ERROR(readSections(file, start, name, runCounts, trailer, sections), "");
  return readBitmaps(file, name, lists, sections, fonts);
}

}  // namespace

Status loadFonts(io::FileSystem& files, const std::string& targetName, int32_t blockStart,
                 fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer) {
  return loadFonts(files, targetName, targetName, blockStart, fonts, trailer);
}

Status loadFonts(io::FileSystem& files, const std::string& fileName, const std::string& shownName,
                 int32_t blockStart, fontstore::FontTable& fonts,
                 fontstore::RunTableTrailer& trailer) {
  // Decode into a copy so that a refusal or a failed read leaves the store as it was.
  fontstore::FontTable staged = fonts;
  fontstore::RunTableTrailer stagedTrailer = trailer;
  auto decodeStaged = [&](io::File& file) {
    return decode(file, shownName, blockStart, staged, stagedTrailer);
  };
  FB_RETURN_IF_ERROR(io::withExistingFile(files, fileName, "loadFonts: open " + shownName,
                                          "loadFonts: close", decodeStaged),
                     "");
  fonts = std::move(staged);
  trailer = stagedTrailer;
  return Status();
}

}  // namespace codec
