// Changes to one font's glyph list for `fontblock-tool glyph` and `import`: adding a
// blank glyph, removing one, giving one another code, and replacing all of them. Each
// refuses, leaving the font as it was, what the font store or the font block cannot
// hold, with a message naming the glyph.
#pragma once

#include <cstdint>
#include <vector>

#include "fontstore/font_store.h"
#include "io/status.h"

namespace edit {

// The index at which a glyph of `code` goes: right after the last glyph whose code is
// lower, or 0 when there is none.
int insertionIndex(const fontstore::Font& font, uint16_t code);
// Replaces the font's glyph of g's code (`replaced` set), or inserts g at insertionIndex.
// False, and the font as it was, when the font is full.
bool putGlyph(fontstore::Font& font, const fontstore::Glyph& g, bool& replaced);

// Adds a glyph of `code`, `width` x `height` with no pixels set, at insertionIndex; the
// other glyphs keep their order. Refuses a code the font has, a width outside 2..13, a
// height other than 6, 8 or 13, and a font that holds 800 glyphs.
// Requires: glyph arrays allocated.
io::Status addGlyph(fontstore::Font& font, uint16_t code, int width, int height);

// Removes the (first) glyph of `code`. Refuses a code the font lacks and the font's last
// glyph (a font needs at least one).
io::Status removeGlyph(fontstore::Font& font, uint16_t code);

// Gives the glyph of `from` the code `to`, with its pixels, width and height code, and
// moves it to where a glyph of `to` would be added. Refuses a `from` the font lacks and
// a `to` it already has.
io::Status recodeGlyph(fontstore::Font& font, uint16_t from, uint16_t to);

// Makes `glyphs` (at most 800, at least 1) the font's glyphs; records past them are
// left as they were. The name stays.
void replaceGlyphs(fontstore::Font& font, const std::vector<fontstore::Glyph>& glyphs);

}  // namespace edit
