// Glyphs taken from another store into a font, for `fontblock-tool glyph ... copy` (a
// range of codes from a font of another file) and `... restore` (one glyph back from an
// earlier file of the same target). Pixels, widths and height codes come as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "io/status.h"

namespace edit {

// Codes first..last, both included; 0..0xFFFF is every code.
struct CodeRange {
  uint16_t first = 0;
  uint16_t last = 0xFFFF;
};

struct CopyReport {
  int replaced = 0;                  // glyphs of a code the font had
  int added = 0;                     // glyphs of a code it lacked, put in code order
  std::vector<std::string> changes;  // what `fit` cropped, one line each
};

// Copies into `font` the glyphs of `source` whose codes lie in `range` (the first glyph
// of each code): a glyph replaces the font's (first) glyph of its code, or goes where
// edit/glyph_edit.h's addGlyph would put it. Refuses, leaving `font` as it was:
// a range in which `source` has no glyph; a glyph taller than `font`'s height (its
// tallest glyph's; a font without glyphs takes any), unless `fit`, which gives it the
// height code of the font's height (as import does) and drops the rows below (refused
// with io::Remedy::kFit); and more than 800 glyphs. Messages name the glyph.
// Requires: glyph arrays allocated.
io::Result<CopyReport> copyGlyphs(fontstore::Font& font, const fontstore::Font& source,
                                  CodeRange range, bool fit);

// Gives the glyph of `code` in `font` back its state in `earlier` (the same font in an
// earlier file): replaced in its place, put back in code order when `font` lacks it, or
// removed when `earlier` lacks it. Returns what was done: "restored", "put back",
// "removed" or "unchanged". Refuses a code neither has, removing the font's only glyph,
// and adding to a font of 800 glyphs.
// Requires: glyph arrays allocated.
io::Result<std::string> restoreGlyph(fontstore::Font& font, const fontstore::Font& earlier,
                                     uint16_t code);

}  // namespace edit
