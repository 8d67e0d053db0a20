// A glyph's facts as JSON, in the one shape `info --json` (inspect/store_info.h) and
// `diff --json` (inspect/file_diff.h) give them; each asks for the facts it shows.
#pragma once

#include <nlohmann/json.hpp>

#include "fontstore/font_store.h"

namespace inspect {

// The facts beside "code", "width" and "heightCode" that glyphJson gives.
struct GlyphFields {
  bool rowOffset = false;  // where the last rebuild put its rows
  bool height = false;     // its rows, as its height code gives them
  bool rows = false;       // all kGlyphRows row bit patterns
};

// {"code", "rowOffset", "width", "height", "heightCode", "rows"}: the facts of `glyph` in
// that order, those of `fields` only where it asks for them.
nlohmann::ordered_json glyphJson(const fontstore::Glyph& glyph, const GlyphFields& fields);

}  // namespace inspect
