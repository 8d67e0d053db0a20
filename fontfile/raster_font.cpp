/*
 * Reads numbers out of names and properties and looks at pixels in glyph rows as a font file gives
 * them. Text that is not wholly a number in range gives no value, and bytes missing from a row
 * count as blank.
 */
#include "fontfile/raster_font.h"

#include <algorithm>
#include <bit>
#include <charconv>

namespace fontfile {

std::optional<int64_t> integerText(std::string_view text) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing stops at the first character that does not fit, so "12x" is refused by the end check;
  // empty text and overflow set `ec`.
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<int> heightCodeOfName(std::string_view name) {
  // The last suffix counts: "a.hc1.hc197" gives 197.
  const size_t at = name.rfind(kHeightCodeSuffix);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = name.substr(at + kHeightCodeSuffix.size());
  // integerText would accept a '-', so signs are refused here.
  if (digits.empty() || digits.size() > 3 || digits[0] == '+' || digits[0] == '-')
    return std::nullopt;
  const std::optional<int64_t> code = integerText(digits);
  if (!code || *code > 255) return std::nullopt;
  return static_cast<int>(*code);
}

bool RasterGlyph::pixel(int column, int row) const {
  if (column < 0 || row < 0 || column >= bbxWidth || static_cast<size_t>(row) >= rowCount())
    return false;
  const std::span<const uint8_t> bytes = this->row(static_cast<size_t>(row));
  const size_t byte = static_cast<size_t>(column / 8);
  return byte < bytes.size() && ((bytes[byte] >> (7 - column % 8)) & 1) != 0;
}

void RasterFont::countInk(const RasterGlyph& glyph, size_t r, std::span<const uint8_t> bytes) {
  int64_t count = 0;
  for (size_t b = 0; b < bytes.size() && static_cast<int64_t>(8 * b) < glyph.bbxWidth; ++b) {
    const int64_t columns = std::min<int64_t>(8, glyph.bbxWidth - static_cast<int64_t>(8 * b));
    // Keeps the leftmost `columns` bits: at width 10 the second byte has 2, and the low byte of
    // 0xFF00 >> 2 is 0xC0.
    const auto mask = static_cast<uint8_t>(0xFF00 >> columns);
    count += std::popcount(static_cast<uint8_t>(bytes[b] & mask));
  }
  // Blank rows make no entry in the map.
  if (count > 0)
    inkLeftOut[int64_t{glyph.bbxY} + glyph.bbxHeight - static_cast<int64_t>(r)] += count;
}

std::optional<int64_t> RasterFont::intProperty(const std::string& key) const {
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  return integerText(it->second);
}

}  // namespace fontfile
