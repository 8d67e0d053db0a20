// Fitting a parsed BDF font into the font store for `fontblock-tool import`. Each glyph
// becomes a cell as wide as its DWIDTH and as tall as the font (FONT_ASCENT +
// FONT_DESCENT), its bitmap placed by its BBX offsets with the baseline FONT_ASCENT rows
// from the top. What the font block cannot hold is refused, naming the glyph and the
// reason, or with `fit` changed to the nearest thing it can hold and reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fontstore/font_store.h"
#include "interchange/bdf.h"
#include "io/status.h"

namespace interchange {

struct ImportedGlyphs {
  std::vector<fontstore::Glyph> glyphs;  // in code order, rowOffset 0
  std::vector<std::string> changes;      // what `fit` changed, one line each
};

// Converts `font` (read from `fileName`, named in messages). Without `fit` it refuses:
// a font height other than 6, 8 or 13; a DWIDTH outside 2..13; a set pixel outside the
// glyph's cell; a glyph without a code or with one above 0xFFFF; a code given twice; more
// than 800 glyphs; a font without glyphs. With `fit` the height and widths are cropped
// or padded to the nearest allowed value (rows and columns go or come at the bottom and
// the right), pixels outside a cell are dropped, glyphs without a usable code or with a
// repeated code are left out, and only the 800 lowest codes are kept.
// A glyph's height code is its "fontblock heightCode" comment's, when that gives a
// height no taller than the font (the glyph is then that many rows of its cell), else
// the font's FONTBLOCK_HEIGHT_CODE when that gives the font's height, else the default.
io::Result<ImportedGlyphs> importBdfGlyphs(const BdfFont& font, const std::string& fileName,
                                           bool fit);

// Parses BDF `text` (read from `fileName`) and makes its glyphs, converted as
// importBdfGlyphs converts them, the glyphs of `font`; the font's name stays. Returns
// what `fit` changed, one line each. On a refusal `font` is left as it was.
// Requires: glyph arrays allocated.
io::Result<std::vector<std::string>> importBdfFont(std::string_view text,
                                                   const std::string& fileName, bool fit,
                                                   fontstore::Font& font);

}  // namespace interchange
