#include "fontstore/font_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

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

std::span<const Glyph> glyphsInUse(const Font& font) {
  return std::span(font.glyphs).first(std::min<size_t>(font.glyphCount, font.glyphs.size()));
}

std::span<Glyph> glyphsInUse(Font& font) {
  return std::span(font.glyphs).first(std::min<size_t>(font.glyphCount, font.glyphs.size()));
}

const Glyph* findGlyph(const Font& font, uint16_t code) {
  for (const Glyph& g : glyphsInUse(font)) {
    if (g.code == code) return &g;
  }
  return nullptr;
}

Glyph* findGlyph(Font& font, uint16_t code) {
  return const_cast<Glyph*>(findGlyph(std::as_const(font), code));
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
  for (const Glyph& g : glyphsInUse(font)) {
    if (glyphHeight(g) == height) ++uses[g.heightCode];
  }
  auto most = std::max_element(uses.begin(), uses.end());
  if (*most == 0) return defaultHeightCode(height);
  return static_cast<uint8_t>(most - uses.begin());
}

std::string widthRefusal(std::string_view subject, std::string_view holder) {
  return std::string(subject) + "; " + std::string(holder) + " widths " +
         std::to_string(kMinGlyphWidth) + " to " + std::to_string(kMaxGlyphWidth);
}

std::string heightRefusal(std::string_view subject) {
  return std::string(subject) + "; the font block holds heights " +
         std::to_string(kGlyphHeights[2]) + ", " + std::to_string(kGlyphHeights[1]) + " and " +
         std::to_string(kGlyphHeights[0]);
}

std::string fullFontRefusal(uint16_t code, std::string_view outcome) {
  return "The font holds " + std::to_string(kMaxGlyphs) + " glyphs, as many as it can; glyph " +
         codeText(code) + " " + std::string(outcome);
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

std::optional<uint16_t> parseCode(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars takes no sign for an unsigned value, no space and no second prefix.
  uint32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  if (ec != std::errc() || end != text.data() + text.size() || v > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(v);
}

std::string codeUsage(std::string_view where, std::string_view given, std::string_view more) {
  return std::string(where) + " takes a code from 0 to 65535 (65 or 0x41)" + std::string(more) +
         ", not " + std::string(given);
}

void allocateGlyphArrays(FontTable& table) {
  for (Font& f : table) f.glyphs.assign(kMaxGlyphs, Glyph{});
}

}  // namespace fontstore
