// BDF 2.1, the bitmap font interchange format, as far as `fontblock-tool export` and
// `import` need it: writing one font of the store as a BDF file that other tools open
// without complaint, and reading a BDF file into plain glyph records that the importer
// (interchange/bdf_import.h) fits into the store.
//
// What an exported file holds for each glyph: ENCODING is the glyph's character code
// (the target's own code, labelled ISO10646 so that editors keep it as it is), DWIDTH
// its width, BBX width x height with its top row at the font's top, the rows as hex
// padded to whole bytes. The font is FONT_ASCENT rows tall above the baseline and has no
// descent. The height code is kept in the private property _FONTBLOCK_HEIGHT_CODE (the
// code of the font's full-height glyphs) and, for a glyph whose code differs, twice: in
// its name, "uni0041.hc197" (the suffix ".hc" and the code in decimal), which FontForge,
// bdftopcf/pcf2bdf and other editors keep, and in a comment line "COMMENT fontblock
// heightCode 197" after its ENCODING (X's ucs2any stops at a comment before it).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fontstore/font_store.h"
#include "io/status.h"

namespace interchange {

inline constexpr std::string_view kHeightCodeProperty = "_FONTBLOCK_HEIGHT_CODE";
// The name files written before the property took the XLFD's private form; still read.
inline constexpr std::string_view kOldHeightCodeProperty = "FONTBLOCK_HEIGHT_CODE";
inline constexpr std::string_view kHeightCodeComment = "fontblock heightCode";
inline constexpr std::string_view kHeightCodeSuffix = ".hc";

// The BDF text of `font` (glyphs 0 .. glyphCount-1 in store order). `fontIndex` and
// `source` (the target's name) go into a comment. Refuses a font none of whose glyphs
// has rows: a BDF font needs a height.
io::Result<std::string> writeBdf(const fontstore::Font& font, int fontIndex,
                                 const std::string& source);

// A one-line warning when `font` (font `fontIndex`) has a code more than once, naming
// the first such code: its BDF file is written, but an import of it is refused. None
// when every code is the font's once.
std::optional<std::string> repeatedCodeWarning(const fontstore::Font& font, int fontIndex);

// The height code a glyph name carries in its ".hcN" suffix (N from 0 to 255), if any.
std::optional<int> heightCodeOfName(std::string_view name);

// One glyph as a BDF file gives it.
struct BdfGlyph {
  std::string name;                 // STARTCHAR's argument
  int line = 0;                     // line of STARTCHAR, for messages
  std::optional<int64_t> encoding;  // the code; "ENCODING -1 n" gives n, a lone -1 none
  std::optional<int> dwidth;        // DWIDTH's x value
  int bbxWidth = 0, bbxHeight = 0, bbxX = 0, bbxY = 0;
  // From "COMMENT fontblock heightCode N", else from the name's ".hcN" suffix.
  std::optional<int> heightCode;
  // The rows as the file gives them, top row first, bit 7 of byte 0 leftmost: at most
  // bbxHeight rows of at most (bbxWidth + 7) / 8 bytes. Rows and bytes the file leaves
  // out are blank.
  std::vector<std::vector<uint8_t>> rows;

  // Whether the bitmap's pixel at `column`, `row` (from its top left) is set.
  bool pixel(int column, int row) const;
};

struct BdfFont {
  // Property values as written: the integer's digits, or a string without its quotes.
  std::map<std::string, std::string> properties;
  std::optional<int> fontAscent, fontDescent;
  int boxWidth = 0, boxHeight = 0, boxX = 0, boxY = 0;  // FONTBOUNDINGBOX
  std::optional<int> dwidth;                            // a font-wide DWIDTH, if any
  std::vector<BdfGlyph> glyphs;                         // in file order

  // An integer property, if present and a number.
  std::optional<int64_t> intProperty(const std::string& key) const;
};

// Parses BDF text. Refuses, naming `fileName` and the line, text that is not BDF: no
// STARTFONT, a glyph without BBX or BITMAP, a row that is not hex, a BITMAP with fewer
// or more rows than its BBX height, a keyword where the glyph's ENDCHAR (or the
// properties' ENDPROPERTIES) is missing, a file that ends inside a glyph or without
// ENDFONT, a CHARS count other than the number of glyphs, a metric (BBX, DWIDTH,
// FONTBOUNDINGBOX, FONT_ASCENT, FONT_DESCENT) that is no number from -32768 to 32767,
// or a negative BBX width or height. Unknown keywords are skipped, and so is a missing
// CHARS; rows longer than the box are cut, and missing bytes of a short row count as 0.
io::Result<BdfFont> parseBdf(std::string_view text, const std::string& fileName);

}  // namespace interchange
