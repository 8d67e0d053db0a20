/*
 * Builds the JSON object of one glyph, adding keys in a fixed order and skipping the optional ones
 * not asked for.
 */
#include "inspect/glyph_json.h"

#include <vector>

namespace inspect {

nlohmann::ordered_json glyphJson(const fontstore::Glyph& glyph, const GlyphFields& fields) {
  nlohmann::ordered_json j;
  j["code"] = glyph.code;
  if (fields.rowOffset) j["rowOffset"] = glyph.rowOffset;
  j["width"] = glyph.width;
  if (fields.height) j["height"] = fontstore::glyphHeight(glyph);
  j["heightCode"] = glyph.heightCode;
  // Rows below the glyph's height are given too.
  if (fields.rows)
    j["rows"] = std::vector<uint16_t>(glyph.rows, glyph.rows + fontstore::kGlyphRows);
  return j;
}

}  // namespace inspect
