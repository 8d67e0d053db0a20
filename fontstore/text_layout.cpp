#include "fontstore/text_layout.h"

namespace fontstore {

std::vector<PlacedGlyph> layoutText(const Font& font, std::span<const uint16_t> codes) {
  std::vector<PlacedGlyph> placed;
  int x = 0;
  const std::span<const Glyph> glyphs = glyphsInUse(font);
  for (size_t i = 0; i < codes.size(); ++i) {
    for (size_t j = 0; j < glyphs.size(); ++j) {
      if (glyphs[j].code != codes[i]) continue;
      placed.push_back({static_cast<int>(j), x, static_cast<int>(i)});
      x += glyphs[j].width;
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

bool hasCode(const Font& font, uint16_t code) { return findGlyph(font, code) != nullptr; }

}  // namespace fontstore
