// codemap_dump: prints what the library answers, for codemap_check.py to compare with
// Python's codecs and its unicodedata. A test program, never shipped. Lines, in hex:
//   map NAME CODE POINT BACK   every code a map covers, its point, fromUnicode(POINT)
//                              (10000 for none)
//   none NAME CODE             a code of 0..255 (0..FFFF for unicode) the map leaves out
//   reach NAME COUNT           how many points 0..10FFFF fromUnicode gives a code
//                              (decimal)
//   decomposition POINT PARTS  every point of the BMP with a decomposition
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "codemap/code_map.h"
#include "codemap/decomposition.h"

namespace {

void dumpMap(const codemap::CodeMap& map) {
  const std::string& name = map.name();
  const unsigned last = name == "unicode" ? codemap::kMaxCode : 0xFF;
  for (unsigned code = 0; code <= last; ++code) {
    const std::optional<char32_t> point = map.toUnicode(static_cast<uint16_t>(code));
    if (!point) {
      std::printf("none %s %X\n", name.c_str(), code);
      continue;
    }
    const std::optional<uint16_t> back = map.fromUnicode(*point);
    std::printf("map %s %X %X %X\n", name.c_str(), code, static_cast<unsigned>(*point),
                back ? static_cast<unsigned>(*back) : 0x10000U);
  }
  unsigned reach = 0;
  for (char32_t p = 0; p <= codemap::kMaxCodePoint; ++p) reach += map.fromUnicode(p) ? 1U : 0U;
  std::printf("reach %s %u\n", name.c_str(), reach);
}

}  // namespace

int main() {
  for (const std::string_view name : codemap::mapNames()) dumpMap(*codemap::findMap(name));
  for (char32_t p = 0; p <= codemap::kMaxCode; ++p) {
    const std::span<const char32_t> parts = codemap::decomposition(p);
    if (parts.empty()) continue;
    std::printf("decomposition %X", static_cast<unsigned>(p));
    for (const char32_t part : parts) std::printf(" %X", static_cast<unsigned>(part));
    std::printf("\n");
  }
  return 0;
}
