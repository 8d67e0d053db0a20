#include "fontfile/raster_font.h"

#include <charconv>

namespace fontfile {

std::optional<int64_t> integerText(std::string_view text) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<int> heightCodeOfName(std::string_view name) {
  const size_t at = name.rfind(kHeightCodeSuffix);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = name.substr(at + kHeightCodeSuffix.size());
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

std::optional<int64_t> RasterFont::intProperty(const std::string& key) const {
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  return integerText(it->second);
}

}  // namespace fontfile
