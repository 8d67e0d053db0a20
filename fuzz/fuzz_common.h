// Shared pieces of the fuzz targets: a fresh in-memory target and the store checks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fontstore/font_store.h"

namespace fuzz {

// Stops the run with a crash report that libFuzzer records as a finding, naming the
// requirement that failed.
[[noreturn]] inline void finding(const char* what, int line) {
  std::fprintf(stderr, "fuzz requirement failed at line %d: %s\n", line, what);
  __builtin_trap();
}
#define FUZZ_REQUIRE(condition)                              \
  do {                                                       \
    if (!(condition)) ::fuzz::finding(#condition, __LINE__); \
  } while (0)

// The glyphs as a user sees them are equal: counts, codes, widths, height codes and the
// pixels inside each glyph's width and height.
inline bool sameVisibleStore(const fontstore::FontTable& a, const fontstore::FontTable& b) {
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    if (a[f].glyphCount != b[f].glyphCount) return false;
    for (size_t i = 0; i < a[f].glyphCount; ++i) {
      const fontstore::Glyph& x = a[f].glyphs[i];
      const fontstore::Glyph& y = b[f].glyphs[i];
      if (!fontstore::sameVisibleGlyph(x, y)) return false;
    }
  }
  return true;
}

// What loading promises about every glyph below the counts.
inline void requireLoadedStore(const fontstore::FontTable& fonts) {
  for (const fontstore::Font& font : fonts) {
    FUZZ_REQUIRE(font.glyphCount <= fontstore::kMaxGlyphs &&
                 font.name.length == fontstore::kNameLength);
    for (size_t i = 0; i < font.glyphCount; ++i) {
      const fontstore::Glyph& g = font.glyphs[i];
      FUZZ_REQUIRE(fontstore::isGlyphWidth(g.width));
      const int h = fontstore::glyphHeight(g);
      for (int m = 0; m < fontstore::kGlyphRows; ++m)
        FUZZ_REQUIRE((g.rows[m] >> (m < h ? g.width : 0)) == 0);
    }
  }
}

}  // namespace fuzz
