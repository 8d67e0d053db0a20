#include "fontstore/font_store.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace fontstore {

HeightTable buildHeightTable() {
  HeightTable t{};
  t[6] = 8;
  t[169] = 13;
  t[170] = 13;
  t[197] = 6;
  return t;
}

const HeightTable& heightTable() {
  static const HeightTable table = buildHeightTable();
  return table;
}

uint8_t defaultHeightCode(int height) {
  switch (height) {
    case 13:
      return 169;
    case 8:
      return 6;
    case 6:
      return 197;
    default:
      return 0;
  }
}

uint8_t heightCodeFor(const Font& font, int height) {
  std::array<int, 256> uses{};
  for (int i = 0; i < font.glyphCount; ++i) {
    const Glyph& g = font.glyphs[static_cast<size_t>(i)];
    if (glyphHeight(g) == height) ++uses[g.heightCode];
  }
  auto most = std::max_element(uses.begin(), uses.end());
  if (*most == 0) return defaultHeightCode(height);
  return static_cast<uint8_t>(most - uses.begin());
}

bool sameVisiblePixels(const Glyph& a, const Glyph& b) {
  const int h = glyphHeight(a) < kGlyphRows ? glyphHeight(a) : kGlyphRows;
  const uint32_t mask = a.width >= 16 ? 0xFFFFu : (1u << a.width) - 1;
  for (int m = 0; m < h; ++m) {
    if ((a.rows[m] & mask) != (b.rows[m] & mask)) return false;
  }
  return true;
}

bool sameVisibleGlyph(const Glyph& a, const Glyph& b) {
  return a.code == b.code && a.width == b.width && a.heightCode == b.heightCode &&
         sameVisiblePixels(a, b);
}

std::string codeText(uint64_t code) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%04llX", static_cast<unsigned long long>(code));
  return buf;
}

std::string codeDigits(uint16_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", code);
  return buf;
}

std::string shortCodeDigits(uint16_t code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", code);
  return buf;
}

std::string hexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

void allocateGlyphArrays(FontTable& table) {
  for (Font& f : table) f.glyphs.assign(kMaxGlyphs, Glyph{});
}

}  // namespace fontstore
