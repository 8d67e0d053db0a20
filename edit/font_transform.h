// `fontblock-tool glyph ... transform`: pixel transforms (fontstore/glyph_transform.h)
// applied in order to one glyph of a font or to all of them, with a line for every
// glyph that lost pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "fontstore/glyph_transform.h"
#include "io/status.h"

namespace edit {

struct TransformReport {
  int glyphsChanged = 0;          // glyphs whose code, width, height code or pixels differ
  std::vector<std::string> lost;  // "0x0041: shift-left 2 pushed out 3 pixels", in order
};

// Applies `ops` in order to the glyph of `code` (the first of that code), or to every
// glyph of the font when `code` is none. Refuses, leaving the font as it was, a code the
// font lacks, a shift of less than 1, and a set-height code the font does not allow (a
// height code of no more rows than the font's height, taken before any op ran).
io::Result<TransformReport> transformGlyphs(fontstore::Font& font, std::optional<uint16_t> code,
                                            const std::vector<fontstore::GlyphTransform>& ops);

}  // namespace edit
