// What every import fuzz target requires of one import of arbitrary bytes, strictly and
// with --fit: a refusal that leaves the font as it was and quotes no control byte, or a
// font that keeps the store's rules under its old name; a strict import that succeeds
// is also what --fit imports, with nothing to report.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "fuzz/fuzz_common.h"
#include "io/status.h"

namespace fuzz {

inline fontstore::Font previousFont() {
  fontstore::Font font;
  font.name.assign("Kept name");
  font.glyphs.assign(fontstore::kMaxGlyphs, fontstore::Glyph{});
  font.glyphs[0] = fontstore::Glyph{0x41, 0, 5, 6, {0x11, 0x0A}};
  font.glyphCount = 1;
  return font;
}

inline bool sameRecords(const fontstore::Font& a, const fontstore::Font& b) {
  if (a.glyphCount != b.glyphCount || a.name.str() != b.name.str()) return false;
  for (size_t i = 0; i < fontstore::kMaxGlyphs; ++i) {
    const fontstore::Glyph &x = a.glyphs[i], &y = b.glyphs[i];
    if (x.code != y.code || x.rowOffset != y.rowOffset || x.width != y.width ||
        x.heightCode != y.heightCode || !std::equal(x.rows, x.rows + fontstore::kGlyphRows, y.rows))
      return false;
  }
  return true;
}

// In code order, under the font's old name, each glyph within the store's rules: what
// loading a target promises (any height code, as a target may hold glyphs of none of the
// three heights and a file exported from it keeps their codes).
inline void requireImportedFont(const fontstore::Font& font) {
  FUZZ_REQUIRE(font.glyphCount >= 1 && font.glyphCount <= fontstore::kMaxGlyphs);
  FUZZ_REQUIRE(font.name.str() == previousFont().name.str());
  for (size_t i = 0; i < font.glyphCount; ++i) {
    const fontstore::Glyph& g = font.glyphs[i];
    FUZZ_REQUIRE(i == 0 || font.glyphs[i - 1].code < g.code);
    FUZZ_REQUIRE(g.rowOffset == 0);
    FUZZ_REQUIRE(fontstore::isGlyphWidth(g.width));
    const int h = fontstore::glyphHeight(g);
    for (int m = 0; m < fontstore::kGlyphRows; ++m)
      FUZZ_REQUIRE((g.rows[m] >> (m < h ? g.width : 0)) == 0);
  }
}

inline void requireRefusal(const io::Status& status, const fontstore::Font& font) {
  FUZZ_REQUIRE(status.isRefused());
  FUZZ_REQUIRE(sameRecords(font, previousFont()));
  for (char c : status.text()) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_REQUIRE(b >= 0x20 && !(b >= 0x7F && b < 0xA0));
  }
}

// Runs `import(fit, font)` (an io::Result<std::vector<std::string>>) strictly and with
// --fit on fresh copies of previousFont() and checks both outcomes. With `readerLines`,
// a strict import may report what the reader left out (a PSF file's glyphs without a
// code), and --fit then reports the same and no more.
template <class Import>
void checkImport(Import import, bool readerLines = false) {
  fontstore::Font strict = previousFont();
  fontstore::Font fitted = previousFont();
  auto strictChanges = import(false, strict);
  auto fitChanges = import(true, fitted);
  if (strictChanges.ok()) {
    requireImportedFont(strict);
    FUZZ_REQUIRE(readerLines || strictChanges->empty());
    FUZZ_REQUIRE(fitChanges.ok() && *fitChanges == *strictChanges);
    FUZZ_REQUIRE(sameRecords(strict, fitted));
  } else {
    requireRefusal(strictChanges.status(), strict);
  }
  if (fitChanges.ok()) {
    requireImportedFont(fitted);
  } else {
    requireRefusal(fitChanges.status(), fitted);
  }
}

}  // namespace fuzz
