// How a line of character codes is laid out in a font: the rule the editor's text
// preview draws by and `fontblock-tool render` draws by, kept here once so that both
// place every glyph alike.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fontstore/font_store.h"

namespace fontstore {

// One glyph of a laid-out line: font.glyphs[glyph], its top left `x` columns from the
// line's start, drawn for codes[codeIndex].
struct PlacedGlyph {
  int glyph;
  int x;
  int codeIndex;
};

// The glyphs that draw `codes` in `font`: for each code in turn, every glyph with that
// code in glyph order, each starting where the previous one ended (x advances by its
// width, also for a glyph of no rows). A code no glyph has places nothing and takes no
// room. Every glyph's top is the line's top. Nothing wraps.
std::vector<PlacedGlyph> layoutText(const Font& font, std::span<const uint16_t> codes);

// The columns `code` takes: the widths of the font's glyphs of that code added up, 0
// for a code the font lacks.
int codeAdvance(const Font& font, uint16_t code);

// Whether some glyph of `font` has `code`.
bool hasCode(const Font& font, uint16_t code);

}  // namespace fontstore
