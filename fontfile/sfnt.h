// TrueType and OpenType fonts (SFNT files: .ttf, .otf, collections .ttc, WOFF files, and
// the bitmap-only .otb) for `fontblock-tool import` (convert/font_import.h), rendered by
// FreeType into plain glyph records that are then fitted as a BDF file's are.
//
// Each code of the face's Unicode character map becomes a glyph as FreeType renders it
// monochrome with the face's default hinting (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) at
// the chosen size in pixels per em; where the face has a bitmap strike of that size,
// FreeType gives the strike's bitmaps. A glyph is as wide as its rounded advance; the
// font is the size's ascender rows above the baseline and minus its descender below.
// FreeType reads the bytes in place and allocates within a bound set by the file's size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/raster_font.h"
#include "io/status.h"

namespace fontfile {

// The sizes read, in pixels per em: a font is at most 13 rows, and a larger size only
// gives --fit more rows to cut.
inline constexpr int kMinSfntPixels = 1;
inline constexpr int kMaxSfntPixels = 64;

// Whether `bytes` begin as an SFNT file: 00 01 00 00, "OTTO", "true", "ttcf" or "wOFF".
bool isSfnt(std::string_view bytes);

struct SfntChoice {
  std::optional<int> face;  // the face of a collection, 0 first; a file of one face needs none
  std::optional<int> sizePixels;  // pixels per em; a face of one bitmap strike needs none
  bool fit = false;               // leave out the codes a font cannot hold, and say so
};

struct SfntFont {
  RasterFont font;
  std::vector<std::string> changes;  // what was left out, one line each (with `fit`)
};

// Reads the chosen face of SFNT `bytes` at the chosen size. Only the codes a font can
// hold are rendered: the 800 lowest up to 0xFFFF. Refuses, in one line naming
// `fileName`: bytes FreeType cannot read as a font; a face that is not in the file, or
// none chosen of a collection (io::Remedy::kFace, listing its faces); no size for a
// scalable face without one bitmap strike, a size outside kMinSfntPixels..kMaxSfntPixels
// or of no strike of a face without outlines (listing its strikes); no Unicode character
// map; without `fit`, codes above 0xFFFF or more than 800 codes (io::Remedy::kFit) and a
// glyph FreeType cannot render monochrome; glyphs whose records would take more than
// recordBudget (fontfile/byte_cursor.h).
io::Result<SfntFont> parseSfnt(std::string_view bytes, const std::string& fileName,
                               const SfntChoice& choice);

}  // namespace fontfile
