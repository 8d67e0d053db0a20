/*
 * Edits a font's glyph list inside its fixed array of records, of which the first glyphCount are
 * in use. Adding, removing and recoding finish their checks before they shift a record, so a
 * refusal leaves the font untouched. insertionIndex picks the place, and insertAt and erase move
 * the records behind it by one.
 */
#include "edit/glyph_edit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <span>

namespace edit {

using io::Status;

namespace {

// Needs a free record at glyphCount. The ranges overlap, so the move runs from the back. `glyph`
// must not refer to a record being shifted, as it is read after the move.
void insertAt(fontstore::Font& font, int index, const fontstore::Glyph& glyph) {
  auto first = font.glyphs.begin() + index;
  std::move_backward(first, font.glyphs.begin() + font.glyphCount,
                     font.glyphs.begin() + font.glyphCount + 1);
  *first = glyph;
  ++font.glyphCount;
}

void erase(fontstore::Font& font, fontstore::Glyph* glyph) {
  std::move(glyph + 1, font.glyphs.data() + font.glyphCount, glyph);
  --font.glyphCount;
  // After the move this record still holds the old last glyph.
  font.glyphs[font.glyphCount] = fontstore::Glyph{};
}

}  // namespace

int insertionIndex(const fontstore::Font& font, uint16_t code) {
  const std::span<const fontstore::Glyph> glyphs = fontstore::glyphsInUse(font);
  // Codes need not be sorted, so the scan starts at the end: for 30 in {10, 50, 20, 60} it passes
  // 60, stops at 20 and returns 3.
  for (size_t i = glyphs.size(); i > 0; --i) {
    if (glyphs[i - 1].code < code) return static_cast<int>(i);
  }
  return 0;
}

bool putGlyph(fontstore::Font& font, const fontstore::Glyph& g, bool& replaced) {
  if (fontstore::Glyph* same = fontstore::findGlyph(font, g.code)) {
    *same = g;
    replaced = true;
    return true;
  }
  replaced = false;
  // Checked after the lookup, so a full font can still have a glyph replaced.
  if (font.glyphCount >= fontstore::kMaxGlyphs) return false;
  const auto at = font.glyphs.begin() + insertionIndex(font, g.code);
  std::move_backward(at, font.glyphs.begin() + font.glyphCount,
                     font.glyphs.begin() + font.glyphCount + 1);
  *at = g;
  ++font.glyphCount;
  return true;
}

Status addGlyph(fontstore::Font& font, uint16_t code, int width, int height) {
  assert(font.glyphs.size() == fontstore::kMaxGlyphs);
  if (fontstore::findGlyph(font, code))
    return Status::refused("The font already has a glyph " + fontstore::codeText(code));
  const std::string name = "Glyph " + fontstore::codeText(code);
  // Checked as an int, before the cast below: 260 would turn into 4 as a uint8_t.
  if (!fontstore::isGlyphWidth(width))
    return Status::refused(fontstore::widthRefusal(name + ": width " + std::to_string(width)));
  if (!fontstore::isGlyphHeight(height))
    return Status::refused(fontstore::heightRefusal(name + ": height " + std::to_string(height)));
  if (font.glyphCount >= fontstore::kMaxGlyphs)
    return Status::refused(fontstore::fullFontRefusal(code, "was not added"));
  fontstore::Glyph g{};
  g.code = code;
  g.width = static_cast<uint8_t>(width);
  g.heightCode = fontstore::heightCodeFor(font, height);
  insertAt(font, insertionIndex(font, code), g);
  return Status();
}

Status removeGlyph(fontstore::Font& font, uint16_t code) {
  fontstore::Glyph* glyph = fontstore::findGlyph(font, code);
  if (!glyph) return Status::refused("The font has no glyph " + fontstore::codeText(code));
  if (font.glyphCount == 1) {
    return Status::refused("Glyph " + fontstore::codeText(code) +
                           " is the font's only glyph; a font needs at least one");
  }
  erase(font, glyph);
  return Status();
}

Status recodeGlyph(fontstore::Font& font, uint16_t from, uint16_t to) {
  fontstore::Glyph* glyph = fontstore::findGlyph(font, from);
  if (!glyph) return Status::refused("The font has no glyph " + fontstore::codeText(from));
  // Must precede the lookup of `to`, which would find this same glyph and refuse.
  if (from == to) return Status();
  if (fontstore::findGlyph(font, to))
    return Status::refused("The font already has a glyph " + fontstore::codeText(to));
  // Copied out because erase moves the following glyphs over this record.
  fontstore::Glyph g = *glyph;
  g.code = to;
  erase(font, glyph);
  // The index is taken after the erase: recoding 10 to 25 in {10, 20, 30} searches {20, 30} and
  // gets 1. Taken before, it would be 2 and put 25 behind 30.
  insertAt(font, insertionIndex(font, to), g);
  return Status();
}

void replaceGlyphs(fontstore::Font& font, const std::vector<fontstore::Glyph>& glyphs) {
  assert(!glyphs.empty() && glyphs.size() <= fontstore::kMaxGlyphs &&
         font.glyphs.size() == fontstore::kMaxGlyphs);
  // The order is kept as given, with no sorting and no check for repeated codes.
  std::copy(glyphs.begin(), glyphs.end(), font.glyphs.begin());
  font.glyphCount = static_cast<uint16_t>(glyphs.size());
}

}  // namespace edit
