// Accented letters built from a font's own glyphs, for `fontblock-tool glyph ... compose`:
// the glyph of a code whose character decomposes into a base letter and combining marks
// is the base letter's glyph with the ink of each mark's spacing form (´ for the acute)
// added above or below it. The map tells the characters of the font's codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codemap/code_map.h"
#include "edit/glyph_copy.h"
#include "fontstore/font_store.h"

namespace edit {

// A mark as it was drawn: the combining mark, the spacing form whose glyph gave its ink
// and that glyph's code.
struct UsedMark {
  char32_t mark;
  char32_t spacing;
  uint16_t code;
};

struct ComposedGlyph {
  uint16_t code;
  char32_t point;  // the character of `code`
  char32_t base;
  uint16_t baseCode;
  std::vector<UsedMark> marks;  // in canonical order
  bool replaced;                // the font had a glyph of `code`; it was replaced in place
};

struct LeftOutCode {
  uint16_t code;
  std::string reason;  // "A has no decomposition", "no room above E for the acute accent"
  bool replaceable;    // composed but left out for the font's glyph of `code`: replacing takes it
};

struct ComposeReport {
  std::vector<ComposedGlyph> composed;  // in code order
  std::vector<LeftOutCode> leftOut;     // in code order
  std::string summary() const;          // "2 composed (1 replaced, 1 added), 1 left out"
};

// Composes into `font` the glyph of each code of `ranges` (a code in several counts once;
// codes are taken in ascending order), its character read through `map`. Each glyph is a
// copy of the base letter's (its width, height code and pixels) with the ink of each
// mark's spacing form, the first of codemap::spacingMark's candidates that has a glyph
// with ink in `font`, moved as a whole:
// - across, the centre of the mark's ink columns over the centre of the base letter's
//   (half a column left over puts the mark to the left), then shifted inside the glyph's
//   width where that puts it outside; a mark wider than the glyph is left out;
// - a mark above has its lowest ink row one blank row above the highest ink so far
//   (the letter's and the marks' before it); where it would leave the glyph's top, with
//   no blank row, right on the ink; where it still does not fit, the code is left out.
//   A mark below likewise, under the lowest ink so far within the glyph's height.
// So the marks' ink never shares a row with the letter's. Bases and marks are read
// from `font` as it was before the call. A composed glyph replaces the font's glyph of
// its code only with `replace`, and otherwise goes where addGlyph would put it.
// A code is left out, with a reason, when: the map has no character for it, its
// character has no canonical decomposition, a mark is none the composer knows, the font
// lacks the base's or every candidate mark's glyph (or the map a code for them), one of
// them is blank, the mark finds no room, the font has a glyph of the code (without
// `replace`), or the font is full. In a range of more than one code, codes without a
// character or a decomposition are passed over without a reason, as they are no
// accented letters. Requires: glyph arrays allocated.
ComposeReport composeGlyphs(fontstore::Font& font, const codemap::CodeMap& map,
                            const std::vector<CodeRange>& ranges, bool replace);

// `point` as a message shows it: the character in UTF-8, or "U+0301" for a control
// character, a combining mark, a surrogate or a point no character has.
std::string characterText(char32_t point);

}  // namespace edit
