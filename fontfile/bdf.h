// BDF 2.1, the bitmap font interchange format, as far as `fontblock-tool export` and
// `import` need it: writing one font of the store as a BDF file that other tools open
// without complaint, and reading a BDF file into plain glyph records that the importer
// (convert/fit.h) fits into the store.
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

#include "fontfile/raster_font.h"
#include "fontstore/font_store.h"
#include "io/status.h"

namespace fontfile {

inline constexpr std::string_view kHeightCodeComment = "fontblock heightCode";

// The BDF text of `font` (glyphs 0 .. glyphCount-1 in store order). `fontIndex` and
// `source` (the target's name) go into a comment. Refuses a font none of whose glyphs
// has rows: a BDF font needs a height. Each glyph's ENCODING and its name ("uni00E9") are
// what `pointOf` gives its code.
io::Result<std::string> writeBdf(const fontstore::Font& font, int fontIndex,
                                 const std::string& source, const CodePointOf& pointOf = {});

// A one-line warning when `font` (font `fontIndex`) has a code more than once, naming
// the first such code: its BDF file is written, but an import of it is refused. None
// when every code is the font's once.
std::optional<std::string> repeatedCodeWarning(const fontstore::Font& font, int fontIndex);

// Parses BDF text. Refuses, naming `fileName` and the line, text that is not BDF: no
// STARTFONT, a glyph without BBX or BITMAP, a row that is not hex, a BITMAP with fewer
// or more rows than its BBX height, a keyword where the glyph's ENDCHAR (or the
// properties' ENDPROPERTIES) is missing, a file that ends inside a glyph or without
// ENDFONT, a CHARS count other than the number of glyphs, a metric (BBX, DWIDTH,
// FONTBOUNDINGBOX, FONT_ASCENT, FONT_DESCENT) that is no number from -32768 to 32767,
// or a negative BBX width or height, and glyphs whose records would take more than
// recordBudget (fontfile/byte_cursor.h), at the glyph's ENDCHAR. Unknown keywords are
// skipped, and so is a missing CHARS; rows longer than the box are cut, and missing
// bytes of a short row count as 0. `rowChoice`, when given, says which glyphs' rows to
// keep: the rest are checked but not kept.
io::Result<RasterFont> parseBdf(std::string_view text, const std::string& fileName,
                                const RowChoice& rowChoice = {});

}  // namespace fontfile
