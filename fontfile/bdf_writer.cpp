#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "fontfile/bdf.h"

namespace fontfile {

using io::Result;
using io::Status;

namespace {

// Exported fonts are 72 dpi, so a font of H rows is H points and 1000 units of SWIDTH
// are H pixels.
constexpr int kResolution = 72;

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The font's name as printable ASCII without trailing spaces, usable inside an XLFD
// name (which reserves '-', '*', '?', ',' and '"').
std::string familyName(const fontstore::Font& font, int fontIndex) {
  std::string name = font.name.str();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F || c == '-' || c == '*' || c == '?' || c == ',' || c == '"') c = '_';
  }
  return name.empty() ? "font" + std::to_string(fontIndex) : name;
}

// Row `row` of `g` as BDF bitmap bytes: the leftmost pixel is bit 7 of the first byte.
std::string hexRow(const fontstore::Glyph& g, int row) {
  std::string out;
  for (int byte = 0; byte < (g.width + 7) / 8; ++byte) {
    unsigned v = 0;
    for (int j = 0; j < 8; ++j) {
      const int column = 8 * byte + j;
      if (column < g.width && fontstore::pixel(g, column, row)) v |= 0x80u >> j;
    }
    out += fontstore::hexByte(static_cast<uint8_t>(v));
  }
  return out;
}

// One glyph's STARTCHAR .. ENDCHAR record in a font `fontHeight` rows high whose
// _FONTBLOCK_HEIGHT_CODE property is `fontCode`. A height code of its own goes into the
// name, which other editors keep, and into a comment, which is plainer to read.
std::string glyphRecord(const fontstore::Glyph& g, uint32_t point, int fontHeight, int fontCode) {
  const int height = fontstore::glyphHeight(g);
  const bool ownCode = g.heightCode != fontCode;
  const std::string code = std::to_string(g.heightCode);
  std::string out = "STARTCHAR uni" + fontstore::codeText(point).substr(2) +
                    (ownCode ? std::string(kHeightCodeSuffix) + code : "") + "\n";
  out += "ENCODING " + std::to_string(point) + "\n";
  if (ownCode) out += "COMMENT " + std::string(kHeightCodeComment) + " " + code + "\n";
  out += "SWIDTH " + std::to_string((g.width * 1000 + fontHeight / 2) / fontHeight) + " 0\n";
  out += "DWIDTH " + std::to_string(g.width) + " 0\n";
  // An empty box has no rows; a glyph lower than the font keeps its top at the top.
  const bool empty = g.width == 0 || height == 0;
  out += empty ? std::string("BBX 0 0 0 0\n")
               : "BBX " + std::to_string(g.width) + " " + std::to_string(height) + " 0 " +
                     std::to_string(fontHeight - height) + "\n";
  out += "BITMAP\n";
  for (int r = 0; !empty && r < height; ++r) out += hexRow(g, r) + "\n";
  out += "ENDCHAR\n";
  return out;
}

}  // namespace

std::optional<std::string> repeatedCodeWarning(const fontstore::Font& font, int fontIndex) {
  std::vector<bool> seen(0x10000, false);
  for (const fontstore::Glyph& g : fontstore::glyphsInUse(font)) {
    const uint16_t code = g.code;
    if (seen[code]) {
      return "font " + std::to_string(fontIndex) + " has code " + fontstore::codeText(code) +
             " more than once; its BDF file is written, but importing it is refused";
    }
    seen[code] = true;
  }
  return std::nullopt;
}

namespace {

// What the header says of the font as a whole.
struct FontMetrics {
  int height = 0;  // the tallest glyph's rows
  int maxWidth = 0;
  long averageWidth = 0;  // tenths of a pixel
  int heightCode = 0;     // the height code most of the full-height glyphs use
};

FontMetrics metricsOf(std::span<const fontstore::Glyph> glyphs) {
  const auto& heights = fontstore::heightTable();
  FontMetrics m;
  long widthSum = 0;
  for (const fontstore::Glyph& g : glyphs) {
    m.height = std::max<int>(m.height, heights[g.heightCode]);
    m.maxWidth = std::max<int>(m.maxWidth, g.width);
    widthSum += g.width;
  }
  const long count = static_cast<long>(glyphs.size());
  m.averageWidth = (widthSum * 10 + count / 2) / std::max(count, 1L);
  // The lowest code on a tie.
  std::array<int, 256> uses{};
  for (const fontstore::Glyph& g : glyphs) {
    if (heights[g.heightCode] == m.height) ++uses[g.heightCode];
  }
  m.heightCode = static_cast<int>(std::max_element(uses.begin(), uses.end()) - uses.begin());
  return m;
}

// STARTFONT .. ENDPROPERTIES: the XLFD name, the size, the box and the properties.
std::string header(const std::string& family, const FontMetrics& m, int fontIndex,
                   const std::string& source) {
  const std::string h = std::to_string(m.height);
  std::string out;
  out += "STARTFONT 2.1\n";
  out += "COMMENT Font " + std::to_string(fontIndex) + " of " + source +
         ", exported by fontblock-tool\n";
  out += "FONT -fontblock-" + family + "-Medium-R-Normal--" + h + "-" +
         std::to_string(m.height * 10) + "-72-72-P-" + std::to_string(m.averageWidth) +
         "-ISO10646-1\n";
  out += "SIZE " + h + " 72 72\n";
  out += "FONTBOUNDINGBOX " + std::to_string(m.maxWidth) + " " + h + " 0 0\n";
  const std::vector<std::pair<std::string, std::string>> properties = {
      {"FOUNDRY", quoted("fontblock")},
      {"FAMILY_NAME", quoted(family)},
      {"WEIGHT_NAME", quoted("Medium")},
      {"SLANT", quoted("R")},
      {"SETWIDTH_NAME", quoted("Normal")},
      {"ADD_STYLE_NAME", quoted("")},
      {"PIXEL_SIZE", h},
      {"POINT_SIZE", std::to_string(m.height * 10)},  // tenths of a point
      {"RESOLUTION_X", std::to_string(kResolution)},
      {"RESOLUTION_Y", std::to_string(kResolution)},
      {"SPACING", quoted("P")},
      {"AVERAGE_WIDTH", std::to_string(m.averageWidth)},
      {"CHARSET_REGISTRY", quoted("ISO10646")},
      {"CHARSET_ENCODING", quoted("1")},
      {"FONT_ASCENT", h},
      {"FONT_DESCENT", "0"},
      {std::string(kHeightCodeProperty), std::to_string(m.heightCode)},
  };
  out += "STARTPROPERTIES " + std::to_string(properties.size()) + "\n";
  for (const auto& [key, value] : properties) {
    out += key;
    out += " " + value + "\n";
  }
  out += "ENDPROPERTIES\n";
  return out;
}

}  // namespace

Result<std::string> writeBdf(const fontstore::Font& font, int fontIndex, const std::string& source,
                             const CodePointOf& pointOf) {
  const std::span<const fontstore::Glyph> glyphs = fontstore::glyphsInUse(font);
  const FontMetrics m = metricsOf(glyphs);
  if (m.height == 0) {
    return Status::refused(
        "Font " + std::to_string(fontIndex) +
        " has no glyph with rows (heights 6, 8 or 13); a BDF font needs a height");
  }
  std::string out = header(familyName(font, fontIndex), m, fontIndex, source);
  out += "CHARS " + std::to_string(glyphs.size()) + "\n";
  for (const fontstore::Glyph& g : glyphs)
    out += glyphRecord(g, pointOf ? pointOf(g.code) : g.code, m.height, m.heightCode);
  out += "ENDFONT\n";
  return out;
}

}  // namespace fontfile
