#include "edit/glyph_edit.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace edit {

using io::Status;

namespace {

int indexOf(const fontstore::Font& font, uint16_t code) {
  for (int i = 0; i < font.glyphCount; ++i) {
    if (font.glyphs[static_cast<size_t>(i)].code == code) return i;
  }
  return -1;
}

void insertAt(fontstore::Font& font, int index, const fontstore::Glyph& glyph) {
  auto first = font.glyphs.begin() + index;
  std::move_backward(first, font.glyphs.begin() + font.glyphCount,
                     font.glyphs.begin() + font.glyphCount + 1);
  *first = glyph;
  ++font.glyphCount;
}

void eraseAt(fontstore::Font& font, int index) {
  std::move(font.glyphs.begin() + index + 1, font.glyphs.begin() + font.glyphCount,
            font.glyphs.begin() + index);
  --font.glyphCount;
  font.glyphs[font.glyphCount] = fontstore::Glyph{};
}

}  // namespace

int insertionIndex(const fontstore::Font& font, uint16_t code) {
  for (int i = font.glyphCount - 1; i >= 0; --i) {
    if (font.glyphs[static_cast<size_t>(i)].code < code) return i + 1;
  }
  return 0;
}

Status addGlyph(fontstore::Font& font, uint16_t code, int width, int height) {
  assert(font.glyphs.size() == fontstore::kMaxGlyphs);
  if (indexOf(font, code) >= 0)
    return Status::refused("The font already has a glyph " + fontstore::codeText(code));
  if (!fontstore::isGlyphWidth(width)) {
    return Status::refused("Glyph " + fontstore::codeText(code) + ": width " +
                           std::to_string(width) + "; the font block holds widths 2 to 13");
  }
  if (!fontstore::isGlyphHeight(height)) {
    return Status::refused("Glyph " + fontstore::codeText(code) + ": height " +
                           std::to_string(height) + "; the font block holds heights 6, 8 and 13");
  }
  if (font.glyphCount >= fontstore::kMaxGlyphs) {
    return Status::refused("The font holds 800 glyphs, as many as it can; glyph " +
                           fontstore::codeText(code) + " was not added");
  }
  fontstore::Glyph g{};
  g.code = code;
  g.width = static_cast<uint8_t>(width);
  g.heightCode = fontstore::heightCodeFor(font, height);
  insertAt(font, insertionIndex(font, code), g);
  return Status();
}

Status removeGlyph(fontstore::Font& font, uint16_t code) {
  const int i = indexOf(font, code);
  if (i < 0) return Status::refused("The font has no glyph " + fontstore::codeText(code));
  if (font.glyphCount == 1) {
    return Status::refused("Glyph " + fontstore::codeText(code) +
                           " is the font's only glyph; a font needs at least one");
  }
  eraseAt(font, i);
  return Status();
}

Status recodeGlyph(fontstore::Font& font, uint16_t from, uint16_t to) {
  const int i = indexOf(font, from);
  if (i < 0) return Status::refused("The font has no glyph " + fontstore::codeText(from));
  if (from == to) return Status();
  if (indexOf(font, to) >= 0)
    return Status::refused("The font already has a glyph " + fontstore::codeText(to));
  fontstore::Glyph g = font.glyphs[static_cast<size_t>(i)];
  g.code = to;
  eraseAt(font, i);
  insertAt(font, insertionIndex(font, to), g);
  return Status();
}

void replaceGlyphs(fontstore::Font& font, const std::vector<fontstore::Glyph>& glyphs) {
  assert(!glyphs.empty() && glyphs.size() <= fontstore::kMaxGlyphs &&
         font.glyphs.size() == fontstore::kMaxGlyphs);
  std::copy(glyphs.begin(), glyphs.end(), font.glyphs.begin());
  font.glyphCount = static_cast<uint16_t>(glyphs.size());
}

}  // namespace edit
