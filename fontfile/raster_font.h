// The neutral glyph records that every font-file reader returns and the fitting
// (convert/fit.h) turns into the store's glyphs: a font as a bitmap font file describes
// it, with each glyph's bitmap, its box and advance width, and the font's ascent and
// properties. The terms are BDF's, the richest of the formats read; PSF, PCF and FON/FNT
// readers fill in what their files give.
//
// A height code (the store's code for a glyph's height) survives a round trip through
// other editors in two places: in the font's property _FONTBLOCK_HEIGHT_CODE (the code of
// the font's full-height glyphs) and, for a glyph whose code differs, in its name,
// "uni0041.hc197" (the suffix ".hc" and the code in decimal).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontstore/font_store.h"

namespace fontfile {

inline constexpr std::string_view kHeightCodeProperty = "_FONTBLOCK_HEIGHT_CODE";
// The name files written before the property took the XLFD's private form; still read.
inline constexpr std::string_view kOldHeightCodeProperty = "FONTBLOCK_HEIGHT_CODE";
inline constexpr std::string_view kHeightCodeSuffix = ".hc";

// The height code a glyph name carries in its ".hcN" suffix (N from 0 to 255), if any.
std::optional<int> heightCodeOfName(std::string_view name);

// The whole of `text` as a decimal integer (with an optional '-'), if it is one.
std::optional<int64_t> integerText(std::string_view text);

// One glyph as a font file gives it.
struct RasterGlyph {
  std::string name;                 // the glyph's name in the file ("#N" where it has none)
  int line = 0;                     // line (BDF) or index in the file, for messages
  std::optional<int64_t> encoding;  // the code; none when the file gives none
  std::optional<int> dwidth;        // the advance width
  // The bitmap's box: its width and height, and the offsets of its bottom-left corner
  // from the glyph's origin on the baseline.
  int bbxWidth = 0, bbxHeight = 0, bbxX = 0, bbxY = 0;
  // The glyph's own height code, from the file's comment or the name's ".hcN" suffix.
  std::optional<int> heightCode;
  // The rows as the file gives them, top row first, bit 7 of byte 0 leftmost: at most
  // bbxHeight rows of at most (bbxWidth + 7) / 8 bytes. Rows and bytes the file leaves
  // out are blank. They are held in one run of bytes, so that a tall glyph costs its
  // bytes and four more a row, not an allocation a row.
  std::vector<uint8_t> bits;      // the rows' bytes, one row after another
  std::vector<uint32_t> rowEnds;  // where each row ends in `bits`

  size_t rowCount() const { return rowEnds.size(); }
  // The bytes of row `r`. Requires: r < rowCount().
  std::span<const uint8_t> row(size_t r) const {
    const size_t begin = r == 0 ? 0 : rowEnds[r - 1];
    return {bits.data() + begin, rowEnds[r] - begin};
  }
  // Appends a row of `bytes`.
  void addRow(std::span<const uint8_t> bytes) {
    bits.insert(bits.end(), bytes.begin(), bytes.end());
    rowEnds.push_back(static_cast<uint32_t>(bits.size()));
  }

  // Whether the bitmap's pixel at `column`, `row` (from its top left) is set.
  bool pixel(int column, int row) const;
};

// What a reader does with a glyph's rows, as the one who asks decides from every glyph's
// record before any rows are read (RowChoice): keeps them, only counts their set pixels
// into RasterFont::inkLeftOut, or neither.
enum class RowUse : uint8_t { kRows, kInk, kNone };

struct RasterFont;
// Given the font with every glyph's record but no rows (`bits` empty), what to do with
// each glyph's rows, one entry a glyph. Empty: every glyph keeps its rows.
using RowChoice = std::function<std::vector<RowUse>(const RasterFont& font)>;

struct RasterFont {
  // Property values as written: the integer's digits, or a string without its quotes.
  std::map<std::string, std::string> properties;
  std::optional<int> fontAscent, fontDescent;
  int boxWidth = 0, boxHeight = 0, boxX = 0, boxY = 0;  // the font's bounding box
  std::optional<int> dwidth;                            // a font-wide advance width, if any
  // Where the file gives the font's height, in its format's terms, for a height it
  // cannot keep: "the PSF header's height". Empty: FONT_ASCENT + FONT_DESCENT, as BDF
  // and PCF have them.
  std::string heightWords;
  std::vector<RasterGlyph> glyphs;  // in file order
  // The set pixels of the glyphs whose rows were only counted (RowUse::kInk), by row: the
  // key is how far the row's top lies above the baseline (bbxY + bbxHeight - row).
  std::map<int64_t, int64_t> inkLeftOut;

  // Counts the set pixels of row `r` of `glyph` (`bytes`, as the file gives it) in
  // inkLeftOut: those of the columns within its box, as the fitting weighs them.
  // Requires: r < glyph.bbxHeight.
  void countInk(const RasterGlyph& glyph, size_t r, std::span<const uint8_t> bytes);

  // An integer property, if present and a number.
  std::optional<int64_t> intProperty(const std::string& key) const;
};

// What a writer writes as a glyph's code (BDF's ENCODING and glyph name, PSF's Unicode
// table entry), such as the code point a code map gives it; when empty, the code itself.
using CodePointOf = std::function<uint32_t(uint16_t code)>;

// Glyphs made ready for the store: what the fitting makes of a RasterFont, and what a
// glyph sheet reads as directly (its cells carry the store's widths and height codes).
struct FittedGlyphs {
  std::vector<fontstore::Glyph> glyphs;  // rowOffset 0
  // What was changed to make them fit or left out, one line each.
  std::vector<std::string> changes;
};

}  // namespace fontfile
