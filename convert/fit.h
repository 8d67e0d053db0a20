// Fitting a font file's glyphs into the font store, for `fontblock-tool import`. Every
// format's reader hands its glyphs over as a fontfile::RasterFont, so these rules are one
// for all. Each glyph becomes a cell as wide as its DWIDTH (advance width) and as tall as
// the font (FONT_ASCENT + FONT_DESCENT), its bitmap placed by its BBX offsets with the
// baseline FONT_ASCENT rows from the top. What the font block cannot hold is refused,
// naming the glyph and the reason, or with `fit` changed to the nearest thing it can hold
// and reported.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/raster_font.h"
#include "fontstore/font_store.h"
#include "io/status.h"

namespace convert {

using fontfile::FittedGlyphs;
using fontfile::RasterFont;

struct FitOptions {
  bool fit = false;  // change what does not fit, and report it, instead of refusing
  // With `fit`, for a font taller than the height it is fitted to: the rows cut from its
  // top, the rest going at the bottom. None: the cut that keeps the most set pixels of
  // the whole font (the lowest such cut at the top on a tie).
  std::optional<int> cropTop;
  // The font the glyphs join rather than replace, if any: its height (its tallest
  // glyph's) is the most the glyphs may have, a taller file refused or with `fit` cut to
  // it; a full-height glyph takes the height code most of its glyphs of that height have.
  // A font without glyphs sets no limit.
  const fontstore::Font* joining = nullptr;
};

// A glyph's code as the fitting takes it: its ENCODING, or for "ENCODING -1" the code
// its name gives as "uniXXXX" (optionally with a "."-suffix); none when neither gives one.
std::optional<int64_t> rasterGlyphCode(const fontfile::RasterGlyph& glyph);

// Whether a glyph of `code` (as rasterGlyphCode gives it) can be a glyph of the store.
bool usableCode(std::optional<int64_t> code);

// Which glyphs the fitting with `fit` keeps, by their codes alone (`codes`, as
// rasterGlyphCode gives them, in file order): the first glyph of each code up to 0xFFFF,
// of the 800 lowest such codes. Only they need their rows.
struct FitChoice {
  std::vector<bool> kept;   // one a glyph
  size_t repeated = 0;      // glyphs of a code an earlier glyph has
  size_t extra = 0;         // codes past the 800 lowest
  uint16_t firstExtra = 0;  // the lowest of them, when there are any
};
FitChoice fitChoice(std::span<const std::optional<int64_t>> codes);

// Converts `font` (read from `fileName`, named in messages). A glyph's code is its
// ENCODING, or for "ENCODING -1" the code its name gives as "uniXXXX" (FontForge writes
// such glyphs), optionally with a "."-suffix. Without `fit` it refuses: a font height
// other than 6, 8 or 13; a DWIDTH outside 2..13; a set pixel outside the glyph's cell; a
// glyph without a code or with one above 0xFFFF; a code given twice; more than 800
// glyphs; a font without glyphs; a `cropTop`. With `fit`:
// - a font taller than the nearest allowed height loses rows as `cropTop` says, a lower
//   one gets blank rows at the bottom;
// - a width is widened to hold the glyph's ink (ink left of its origin moves right with
//   it), then cropped or padded to 2..13; pixels still outside the cell are dropped;
// - glyphs without a usable code or with a repeated code are left out, and only the
//   800 lowest codes are kept.
// What `fit` would change is refused with io::Remedy::kFit, its words what it would do.
// Refuses a `cropTop` below 0 or above the rows to cut, or for a font that is not cut
// (io::Remedy::kCropTop, with the rows given when there are rows to cut).
// A glyph's height code is its own (RasterGlyph::heightCode) when that gives a height no
// taller than the font (the glyph is then that many rows of its cell), else the font's
// _FONTBLOCK_HEIGHT_CODE (or the older FONTBLOCK_HEIGHT_CODE) when that gives the
// font's height, else the default.
io::Result<FittedGlyphs> fitGlyphs(const RasterFont& font, const std::string& fileName,
                                   const FitOptions& options);
io::Result<FittedGlyphs> fitGlyphs(const RasterFont& font, const std::string& fileName, bool fit);

// Parses BDF `text` (read from `fileName`) and makes its glyphs, converted as
// fitGlyphs converts them, the glyphs of `font`; the font's name stays. Returns
// what `fit` changed, one line each. On a refusal `font` is left as it was.
// Requires: glyph arrays allocated.
io::Result<std::vector<std::string>> importBdf(std::string_view text, const std::string& fileName,
                                               bool fit, fontstore::Font& font);

}  // namespace convert
