/*
 * Builds glyph and font records by value and lists the codes of a font. glyph() starts from a
 * zeroed record and fills rows from the top, and filledGlyph() overwrites the rows of its result.
 * Both font builders set glyphCount from the glyphs passed, and codesOf() stops at that count, so
 * spare zero records are not listed.
 */
#include "testkit/test_fonts.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace testkit {

fontstore::Glyph glyph(uint16_t code, uint8_t width, uint8_t heightCode,
                       std::initializer_list<uint16_t> rows) {
  assert(rows.size() <= fontstore::kGlyphRows);
  fontstore::Glyph g{};
  g.code = code;
  g.width = width;
  g.heightCode = heightCode;
  std::copy(rows.begin(), rows.end(), g.rows);
  return g;
}

fontstore::Glyph filledGlyph(uint16_t code, uint8_t width, uint8_t heightCode, uint16_t everyRow) {
  fontstore::Glyph g = glyph(code, width, heightCode);
  std::fill(std::begin(g.rows), std::end(g.rows), everyRow);
  return g;
}

fontstore::Font fontOf(const std::vector<fontstore::Glyph>& glyphs, std::string_view name) {
  assert(glyphs.size() <= fontstore::kMaxGlyphs);
  fontstore::Font f;
  f.name.assign(name);
  f.glyphs.assign(fontstore::kMaxGlyphs, fontstore::Glyph{});
  std::copy(glyphs.begin(), glyphs.end(), f.glyphs.begin());
  f.glyphCount = static_cast<uint16_t>(glyphs.size());
  return f;
}

fontstore::Font exactFont(std::vector<fontstore::Glyph> glyphs, std::string_view name) {
  fontstore::Font f;
  f.name.assign(name);
  // Read before the move below, which takes the records out of `glyphs`.
  f.glyphCount = static_cast<uint16_t>(glyphs.size());
  f.glyphs = std::move(glyphs);
  f.glyphs.shrink_to_fit();
  return f;
}

std::vector<uint16_t> codesOf(const fontstore::Font& font) {
  std::vector<uint16_t> out;
  out.reserve(font.glyphCount);
  for (int i = 0; i < font.glyphCount; ++i) out.push_back(font.glyphs[static_cast<size_t>(i)].code);
  return out;
}

}  // namespace testkit
