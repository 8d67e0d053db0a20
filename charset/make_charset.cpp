// make_charset: build-time converter that turns 8 x 16 console fonts (gzipped PSF1 or
// PSF2 with a Unicode table) into the built-in character set, 256 shapes in code
// page 437 order, written as a C++ source file that defines charset::builtinCharset().
//
// Usage: make_charset OUTPUT.cpp FONT.psf.gz [FALLBACK.psf.gz ...]
// Each code takes its shape from the first font that has a glyph for its character,
// or failing that for a stand-in that looks the same.
// Codes no font covers stay blank and are listed as a warning on standard error.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "charset/cp437.h"

namespace {

constexpr int kRows = 16;
constexpr int kCodes = 256;

// Codes 0x00 and 0xFF (the no-break space) are blank on purpose, so they are never
// looked up.
bool blankOnPurpose(size_t code) { return code == 0x00 || code == 0xFF; }

// Stand-ins tried when no font has a code's own character: the pointers of code
// page 437 (U+25BA, U+25C4) look the same as the plain black triangles.
constexpr std::array<std::array<uint16_t, 2>, 2> kStandIns = {{
    {0x25BA, 0x25B6},
    {0x25C4, 0x25C0},
}};

using Shape = std::array<uint8_t, kRows>;

// One font: its glyph shapes and the Unicode characters each glyph stands for.
struct ConsoleFont {
  std::string path;
  std::vector<Shape> glyphs;
  std::map<uint32_t, size_t> glyphOf;  // character -> glyph index, first mapping wins
};

std::optional<std::vector<uint8_t>> readGzip(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::vector<uint8_t> data;
  std::array<uint8_t, 16384> buf;
  int n;
  while ((n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()))) > 0) {
    data.insert(data.end(), buf.begin(), buf.begin() + n);
  }
  bool failed = n < 0;
  gzclose(f);
  if (failed) return std::nullopt;
  return data;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
         static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

void addMapping(ConsoleFont& font, uint32_t ch, size_t glyph) { font.glyphOf.emplace(ch, glyph); }

// PSF1 header: magic 0x36 0x04 (2) mode (1) charsize (1). Mode bit 0: 512 glyphs,
// bits 1 or 2: a Unicode table follows. Table entries are 16-bit little-endian:
// single characters, then 0xFFFE-led sequences (ignored), 0xFFFF ends a glyph.
// Appends `count` shapes of `rows` rows, `stride` bytes apart, from `pos` on; leaves
// `pos` after the last one.
bool readShapes(const std::vector<uint8_t>& d, size_t& pos, size_t count, size_t stride,
                size_t rows, ConsoleFont& font, std::string& error) {
  if (d.size() < pos + count * stride) {
    error = "file too short for its glyphs";
    return false;
  }
  for (size_t g = 0; g < count; ++g, pos += stride) {
    Shape s{};
    for (size_t r = 0; r < rows; ++r) s[r] = d[pos + r];
    font.glyphs.push_back(s);
  }
  return true;
}

bool parsePsf1(const std::vector<uint8_t>& d, ConsoleFont& font, std::string& error) {
  uint8_t mode = d[2];
  size_t height = d[3];
  size_t count = (mode & 0x01) ? 512 : 256;
  if (height != kRows) {
    error = "glyphs are " + std::to_string(height) + " rows high, need 16";
    return false;
  }
  size_t pos = 4;
  if (!readShapes(d, pos, count, height, height, font, error)) return false;
  if ((mode & 0x06) == 0) {
    error = "no Unicode table";
    return false;
  }
  for (size_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (pos + 2 > d.size()) {
        error = "Unicode table cut short";
        return false;
      }
      uint16_t v = static_cast<uint16_t>(d[pos] | d[pos + 1] << 8);
      pos += 2;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        addMapping(font, v, g);
      }
    }
  }
  return true;
}

// PSF2 header: magic 72 B5 4A 86 (4) version (4) headerSize (4) flags (4) length (4)
// charSize (4) height (4) width (4), little-endian. Flag bit 0: a Unicode table
// follows the glyphs, in UTF-8: single characters, then 0xFE-led sequences (ignored),
// 0xFF ends a glyph.
bool parsePsf2(const std::vector<uint8_t>& d, ConsoleFont& font, std::string& error) {
  if (d.size() < 32) {
    error = "header cut short";
    return false;
  }
  uint32_t headerSize = le32(d, 8);
  uint32_t flags = le32(d, 12);
  uint32_t count = le32(d, 16);
  uint32_t charSize = le32(d, 20);
  uint32_t height = le32(d, 24);
  uint32_t width = le32(d, 28);
  if (width != 8 || height != kRows || charSize != kRows) {
    error =
        "glyphs are " + std::to_string(width) + " x " + std::to_string(height) + ", need 8 x 16";
    return false;
  }
  size_t pos = headerSize;
  if (!readShapes(d, pos, count, charSize, kRows, font, error)) return false;
  if ((flags & 1) == 0) {
    error = "no Unicode table";
    return false;
  }
  for (size_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (pos >= d.size()) {
        error = "Unicode table cut short";
        return false;
      }
      uint8_t b = d[pos];
      if (b == 0xFF) {
        ++pos;
        break;
      }
      if (b == 0xFE) {
        inSequence = true;
        ++pos;
        continue;
      }
      int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
      uint32_t ch = extra == 0   ? b
                    : extra == 1 ? (b & 0x1Fu)
                    : extra == 2 ? (b & 0x0Fu)
                                 : (b & 0x07u);
      if (pos + 1 + static_cast<size_t>(extra) > d.size()) {
        error = "Unicode table cut short";
        return false;
      }
      for (int i = 1; i <= extra; ++i) ch = ch << 6 | (d[pos + static_cast<size_t>(i)] & 0x3Fu);
      pos += 1 + static_cast<size_t>(extra);
      if (!inSequence) addMapping(font, ch, g);
    }
  }
  return true;
}

bool loadFont(const std::string& path, ConsoleFont& font, std::string& error) {
  font.path = path;
  auto data = readGzip(path);
  if (!data) {
    error = "cannot read";
    return false;
  }
  const auto& d = *data;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) return parsePsf1(d, font, error);
  if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    return parsePsf2(d, font, error);
  }
  error = "not a PSF1 or PSF2 font";
  return false;
}

std::string hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// The shape for code page 437 code `c`: the first font that has its Unicode character,
// or else one of its stand-ins. Null when no font has any of them.
const Shape* findShape(const std::vector<ConsoleFont>& fonts, int c) {
  const uint16_t ch = charset::kCp437Unicode[static_cast<size_t>(c)];
  std::vector<uint16_t> candidates{ch};
  for (const auto& standIn : kStandIns) {
    if (standIn[0] == ch) candidates.push_back(standIn[1]);
  }
  for (uint16_t candidate : candidates) {
    for (const ConsoleFont& font : fonts) {
      auto it = font.glyphOf.find(candidate);
      if (it != font.glyphOf.end()) return &font.glyphs[it->second];
    }
  }
  return nullptr;
}

// Every code's shape; codes no font has stay blank and are named in one warning.
std::array<Shape, kCodes> collectShapes(const std::vector<ConsoleFont>& fonts) {
  std::array<Shape, kCodes> shapes{};
  std::string missing;
  for (int c = 0; c < kCodes; ++c) {
    if (blankOnPurpose(static_cast<size_t>(c))) continue;
    if (const Shape* shape = findShape(fonts, c)) {
      shapes[static_cast<size_t>(c)] = *shape;
    } else {
      missing += " 0x" + hex(static_cast<unsigned>(c), 2) + "(U+" +
                 hex(charset::kCp437Unicode[static_cast<size_t>(c)], 4) + ")";
    }
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "make_charset: warning: no glyph in the fonts, left blank:%s\n",
                 missing.c_str());
  }
  return shapes;
}

// The C++ source of the character set.
std::string sourceText(const std::vector<ConsoleFont>& fonts,
                       const std::array<Shape, kCodes>& shapes) {
  std::string out;
  out += "// Generated by make_charset from";
  for (const ConsoleFont& font : fonts) out += " " + font.path;
  out += ". Do not edit.\n";
  out += "#include \"charset/builtin_charset.h\"\n\n";
  out += "namespace charset {\nnamespace {\n\n";
  out += "constexpr std::array<uint8_t, 4096> kBuiltinCharset = {{\n";
  for (int c = 0; c < kCodes; ++c) {
    out += "   ";
    for (int r = 0; r < kRows; ++r)
      out += " 0x" + hex(shapes[static_cast<size_t>(c)][static_cast<size_t>(r)], 2) + ",";
    uint16_t ch = charset::kCp437Unicode[static_cast<size_t>(c)];
    out += "  // 0x" + hex(static_cast<unsigned>(c), 2);
    if (ch != 0) out += " U+" + hex(ch, 4);
    out += "\n";
  }
  out += "}};\n\n}  // namespace\n\n";
  out += "const std::array<uint8_t, 4096>& builtinCharset() { return kBuiltinCharset; }\n\n";
  out += "}  // namespace charset\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_charset OUTPUT.cpp FONT.psf.gz [FALLBACK.psf.gz ...]\n");
    return 2;
  }
  std::vector<ConsoleFont> fonts;
  for (int i = 2; i < argc; ++i) {
    ConsoleFont font;
    std::string error;
    if (!loadFont(argv[i], font, error)) {
      std::fprintf(stderr, "make_charset: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    fonts.push_back(std::move(font));
  }

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << sourceText(fonts, collectShapes(fonts));
  file.close();
  if (!file) {
    std::fprintf(stderr, "make_charset: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
