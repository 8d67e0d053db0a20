#include "fontstore/text_layout.h"

#include <algorithm>

namespace fontstore {

namespace {

int countOf(const Font& font) { return std::min<int>(font.glyphCount, kMaxGlyphs); }

}  // namespace

std::vector<PlacedGlyph> layoutText(const Font& font, std::span<const uint16_t> codes) {
  std::vector<PlacedGlyph> placed;
  int x = 0;
  const int count = std::min<int>(countOf(font), static_cast<int>(font.glyphs.size()));
  for (size_t i = 0; i < codes.size(); ++i) {
    for (int j = 0; j < count; ++j) {
      const Glyph& g = font.glyphs[static_cast<size_t>(j)];
      if (g.code != codes[i]) continue;
      placed.push_back({j, x, static_cast<int>(i)});
      x += g.width;
    }
  }
  return placed;
}

int codeAdvance(const Font& font, uint16_t code) {
  int advance = 0;
  for (const PlacedGlyph& p : layoutText(font, std::span<const uint16_t>(&code, 1)))
    advance += font.glyphs[static_cast<size_t>(p.glyph)].width;
  return advance;
}

bool hasCode(const Font& font, uint16_t code) {
  return !layoutText(font, std::span<const uint16_t>(&code, 1)).empty();
}

}  // namespace fontstore
