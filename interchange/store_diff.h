// `fontblock-tool diff`: what differs between the font stores of two files, each a
// target file or a dump file. Glyphs are matched by code, font by font; a glyph is
// changed when its width, its height code or a pixel inside its width and height
// differs. Row offsets (the rebuild's bookkeeping) and bits outside the glyph are not
// compared.
#pragma once

#include <string>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace interchange {

struct LoadedStore {
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer{};
  bool isDump = false;
};

// Loads `name` as a target file, or, when the font block's signature is nowhere in it
// (or it cannot be opened), as a dump file. A failure names both attempts; a file that
// holds the signature but whose block cannot be read is refused as a broken target.
io::Result<LoadedStore> loadStore(io::FileSystem& files, const std::string& name);

struct StoreDiff {
  bool equal = true;
  std::string report;  // per font: names, glyphs added, removed, changed (with pictures)
};

// Compares `a` with `b`. The report gives for each font its glyphs added in `b`,
// removed from `a` and changed, each changed glyph with a picture of its pixels
// ('#' set in both, '-' only in A, '+' only in B, '.' in neither); a changed name, a
// changed glyph order and a changed RunTableTrailer are reported too. Names are quoted
// with their control bytes escaped (interchange/printable.h).
StoreDiff diffStores(const LoadedStore& a, const LoadedStore& b);

}  // namespace interchange
