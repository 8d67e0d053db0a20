// `fontblock-tool diff`: what differs between the font stores of two files, each a
// target file or a dump file. Glyphs are matched by code, font by font; a glyph is
// changed when its width, its height code or a pixel inside its width and height
// differs. Row offsets (the rebuild's bookkeeping) and bits outside the glyph are not
// compared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"
#include "storefile/open_store.h"

namespace inspect {

// A glyph of one code in both stores whose width, height code or visible pixels differ.
struct GlyphChange {
  fontstore::Glyph a, b;
  int pixelsChanged = 0;  // inside the wider and taller of the two
  // Its rows, as wide as the wider glyph: '#' set in both, '-' only in A, '+' only in B,
  // '.' in neither.
  std::vector<std::string> picture;
};

struct FontDiff {
  std::string nameA, nameB;  // the names' bytes
  int glyphCountA = 0;
  std::vector<fontstore::Glyph> added;    // in B's order
  std::vector<fontstore::Glyph> removed;  // in A's order
  std::vector<GlyphChange> changed;       // in A's order
  bool reordered = false;                 // the glyphs both hold stand in another order
  bool same() const {
    return nameA == nameB && !reordered && added.empty() && removed.empty() && changed.empty();
  }
};

struct StoreDiff {
  bool equal = true;
  std::array<FontDiff, fontstore::kFontCount> fonts;
  bool trailerDiffers = false;
  std::string report;  // per font: names, glyphs added, removed, changed (with pictures)
  // The glyphs added, removed and changed, over the four fonts.
  int glyphsChanged() const;
};

// Compares `a` with `b`. The report gives for each font its glyphs added in `b`,
// removed from `a` and changed, each changed glyph with a picture of its pixels
// ('#' set in both, '-' only in A, '+' only in B, '.' in neither); a changed name, a
// changed glyph order and a changed RunTableTrailer are reported too. Names are quoted
// with their control bytes escaped (io/printable.h).
StoreDiff diffStores(const storefile::LoadedStore& a, const storefile::LoadedStore& b);

}  // namespace inspect
