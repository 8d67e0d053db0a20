#include "convert/fit.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <utility>

#include "edit/glyph_edit.h"
#include "fontfile/bdf.h"
#include "fontstore/glyph_transform.h"
#include "io/printable.h"

namespace convert {

using fontfile::RasterGlyph;
using io::Result;
using io::Status;

namespace {

// The code a glyph name "uniXXXX" gives (4 to 6 hex digits, then the end or a suffix
// after a '.', as in "uni00C0.sc"), if the name is one.
std::optional<int64_t> codeOfName(const std::string& name) {
  if (name.rfind("uni", 0) != 0) return std::nullopt;
  const size_t end = std::min(name.find('.', 3), name.size());
  if (end - 3 < 4 || end - 3 > 6) return std::nullopt;
  uint32_t v = 0;
  const char* first = name.data() + 3;
  const char* last = name.data() + end;
  auto [p, ec] = std::from_chars(first, last, v, 16);
  if (ec != std::errc() || p != last) return std::nullopt;
  return v;
}

std::string label(const RasterGlyph& g, std::optional<int64_t> code) {
  std::string s = "glyph \"" + io::printable(g.name) + "\"";
  if (code && *code >= 0)
    return s + " (code " + fontstore::codeText(static_cast<uint64_t>(*code)) + ")";
  return s + " (line " + std::to_string(g.line) + ")";
}

// The allowed height nearest to `height`; on a tie the taller one, which loses nothing
// (the heights run from the tallest down, so the first of two equally near stays).
int nearestHeight(int height) {
  int best = fontstore::kGlyphHeights[0];
  for (int h : fontstore::kGlyphHeights) {
    if (std::abs(h - height) < std::abs(best - height)) best = h;
  }
  return best;
}

// Calls `f(column, row)` for each set pixel of the bitmap of `bg`, the column counted
// from the glyph's origin, the row from the top of a font `ascent` rows above its
// baseline, until `f` returns false. Only the rows and bytes the file gives can hold
// set pixels, so the work stays within the file's size however large the box says it is.
template <typename F>
void forEachSetPixel(const RasterGlyph& bg, int ascent, F&& f) {
  const int top = ascent - (bg.bbxY + bg.bbxHeight);
  const size_t rowsGiven = std::min(static_cast<size_t>(bg.bbxHeight), bg.rowCount());
  for (size_t r = 0; r < rowsGiven; ++r) {
    const std::span<const uint8_t> bytes = bg.row(r);
    for (size_t b = 0; b < bytes.size(); ++b) {
      if (bytes[b] == 0) continue;
      for (int bit = 0; bit < 8; ++bit) {
        const int c = static_cast<int>(8 * b) + bit;
        if (c >= bg.bbxWidth) break;
        if ((bytes[b] & (0x80 >> bit)) == 0) continue;
        if (!f(bg.bbxX + c, top + static_cast<int>(r))) return;
      }
    }
  }
}

// The rows to cut from the top of a font `given` rows tall to fit `cell` rows: the cut
// that keeps the most set pixels of all its glyphs, the lowest on a tie.
int bestCut(const RasterFont& font, int ascent, int given, int cell) {
  std::vector<int64_t> perRow(static_cast<size_t>(given), 0);
  for (const RasterGlyph& g : font.glyphs) {
    forEachSetPixel(g, ascent, [&](int, int y) {
      if (y >= 0 && y < given) ++perRow[static_cast<size_t>(y)];
      return true;
    });
  }
  for (const auto& [above, count] : font.inkLeftOut) {
    const int64_t y = ascent - above;
    if (y >= 0 && y < given) perRow[static_cast<size_t>(y)] += count;
  }
  int64_t kept = 0;
  for (int y = 0; y < cell; ++y) kept += perRow[static_cast<size_t>(y)];
  int64_t most = kept;
  int best = 0;
  for (int top = 1; top + cell <= given; ++top) {
    kept += perRow[static_cast<size_t>(top + cell - 1)] - perRow[static_cast<size_t>(top - 1)];
    if (kept > most) most = kept, best = top;
  }
  return best;
}

std::string rows(int n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

struct Placed {
  fontstore::Glyph glyph;
  size_t fileOrder;
  std::vector<std::string> changes;
};

// One import: the font's frame (height, rows cut, height code) first, then each glyph
// in file order, then the glyphs kept.
class Fitter {
 public:
  Fitter(const RasterFont& font, const std::string& fileName, const FitOptions& options)
      : font_(font),
        fileName_(fileName),
        fit_(options.fit),
        cropTop_(options.cropTop),
        joining_(options.joining) {}

  Result<FittedGlyphs> run() {
    FB_RETURN_IF_ERROR(frame(), "");
    // With `fit` the glyphs kept are known from the codes alone, so only they are fitted.
    if (fit_) {
      std::vector<std::optional<int64_t>> codes;
      codes.reserve(font_.glyphs.size());
      for (const RasterGlyph& g : font_.glyphs) codes.push_back(rasterGlyphCode(g));
      choice_ = fitChoice(codes);
    }
    std::vector<Placed> placed;
    for (size_t k = 0; k < font_.glyphs.size(); ++k) {
      if (fit_ && !choice_.kept[k] && usableCode(rasterGlyphCode(font_.glyphs[k]))) continue;
      FB_RETURN_IF_ERROR(fitGlyph(k, placed), "");
    }
    return keep(std::move(placed));
  }

 private:
  // `fitWould` says what fitting would do instead, when it would help (a Remedy::kFit).
  Status refuse(const std::string& what, const char* fitWould) const {
    Status s = Status::refused(fileName_ + ": " + what);
    return *fitWould ? s.withRemedy(io::Remedy::kFit, fitWould) : s;
  }

  Status frame();
  // The font's rows as the file gives them, and the height they are fitted to
  // (cellHeight_); refuses a height the block cannot hold unless `fit`.
  Result<int> givenHeight();
  // Checks the rows to cut and says how the font's `given` rows become cellHeight_.
  Status cutOrPad(int given);
  Status fitGlyph(size_t k, std::vector<Placed>& placed);
  Result<int> heightOf(const RasterGlyph& bg, const std::string& name, Placed& p);
  Status placePixels(const RasterGlyph& bg, const std::string& name, int height, Placed& p);
  int fittedWidth(const RasterGlyph& bg, int dwidth, int height, Placed& p);
  Result<FittedGlyphs> keep(std::vector<Placed> placed);
  std::optional<std::string> cutSummary(const std::vector<Placed>& kept) const;

  const RasterFont& font_;
  const std::string& fileName_;
  const bool fit_;
  const std::optional<int> cropTop_;
  const fontstore::Font* joining_;
  int ascent_ = 0, cellHeight_ = 0;
  int given_ = 0;  // the font's rows as the file gives them
  int cut_ = 0;    // the font's rows above the cell's top row
  int shift_ = 0;  // columns the glyph being fitted moves right
  uint8_t fontCode_ = 0;
  std::vector<std::string> frameChanges_, noCode_;
  int aboveFfff_ = 0;
  FitChoice choice_;  // with fit_: the glyphs kept, and why the others are not
};

Status Fitter::frame() {
  if (cropTop_ && !fit_) return refuse("rows to cut from the top go with fitting", "");
  auto given = givenHeight();
  if (!given.ok()) return given.status();
  FB_RETURN_IF_ERROR(cutOrPad(*given), "");
  const auto& heights = fontstore::heightTable();
  fontCode_ = joining_ ? fontstore::heightCodeFor(*joining_, cellHeight_)
                       : fontstore::defaultHeightCode(cellHeight_);
  for (std::string_view key : {fontfile::kHeightCodeProperty, fontfile::kOldHeightCodeProperty}) {
    if (auto p = font_.intProperty(std::string(key));
        p && *p >= 0 && *p <= 255 && heights[static_cast<size_t>(*p)] == cellHeight_) {
      fontCode_ = static_cast<uint8_t>(*p);
      break;
    }
  }
  return Status();
}

Result<int> Fitter::givenHeight() {
  int descent = 0;
  if (font_.fontAscent && font_.fontDescent) {
    ascent_ = *font_.fontAscent;
    descent = *font_.fontDescent;
  } else if (font_.boxHeight > 0) {
    ascent_ = font_.boxHeight + font_.boxY;
    descent = -font_.boxY;
  } else {
    return refuse(
        "no FONT_ASCENT and FONT_DESCENT, and no FONTBOUNDINGBOX to take the font's height from",
        "");
  }
  const int given = ascent_ + descent;
  given_ = given;
  cellHeight_ = given;
  std::optional<int> most;  // the height of the font the glyphs join
  if (joining_ && joining_->glyphCount > 0) most = fontstore::fontHeight(*joining_);
  if (!fontstore::isGlyphHeight(given) || (most && given > *most)) {
    const std::string words = font_.heightWords.empty()
                                  ? "FONT_ASCENT " + std::to_string(ascent_) + " + FONT_DESCENT " +
                                        std::to_string(descent)
                                  : font_.heightWords;
    const std::string tall = "the font is " + std::to_string(given) + " rows tall (" + words + ")";
    if (!fit_ && most && given > *most) {
      return refuse(tall + ", taller than the " + rows(*most) + " of the font its glyphs join",
                    "would crop it where its ink lies");
    }
    if (!fit_) {
      return refuse(fontstore::heightRefusal(tall),
                    "would crop it where its ink lies or pad it at the bottom");
    }
    cellHeight_ = std::min(nearestHeight(given), most.value_or(fontstore::kGlyphRows));
  }
  return given;
}

Status Fitter::cutOrPad(int given) {
  const std::string change =
      "font height " + std::to_string(given) + " made " + std::to_string(cellHeight_) + " by ";
  if (cropTop_) {
    if (given <= cellHeight_) {
      return refuse("the font is " + rows(given) + " tall; it has no rows to cut", "")
          .withRemedy(io::Remedy::kCropTop);
    }
    if (*cropTop_ < 0 || *cropTop_ > given - cellHeight_) {
      return refuse("the font is " + rows(given) + " tall, so 0 to " +
                        std::to_string(given - cellHeight_) + " rows can be cut from its top",
                    "")
          .withRemedy(io::Remedy::kCropTop, std::to_string(*cropTop_));
    }
  }
  if (given > cellHeight_) {
    cut_ = cropTop_ ? *cropTop_ : bestCut(font_, ascent_, given, cellHeight_);
    const int bottom = given - cellHeight_ - cut_;
    frameChanges_.push_back(
        change + "cutting " +
        (cut_ == 0 ? rows(bottom) + " at the bottom"
         : bottom == 0
             ? rows(cut_) + " at the top"
             : rows(cut_) + " at the top and " + std::to_string(bottom) + " at the bottom") +
        (cropTop_ ? ", the cut asked for" : ", the cut that keeps the most set pixels"));
  } else if (given < cellHeight_) {
    frameChanges_.push_back(change + "adding blank rows at the bottom");
  }
  return Status();
}

// The width of the cell of `bg`, whose DWIDTH is `dwidth`: with --fit widened to hold
// the ink of its `height` rows (moving ink left of the origin right, shift_), then kept
// within 2..13; 0 when it is refused.
int Fitter::fittedWidth(const RasterGlyph& bg, int dwidth, int height, Placed& p) {
  shift_ = 0;
  if (!fit_) return fontstore::isGlyphWidth(dwidth) ? dwidth : 0;
  int left = 0, right = -1;  // the ink's columns
  forEachSetPixel(bg, ascent_, [&](int x, int y) {
    if (y - cut_ < 0 || y - cut_ >= height) return true;
    left = std::min(left, x);
    right = std::max(right, x);
    return true;
  });
  shift_ = std::min(-left, fontstore::kMaxGlyphWidth - 1);
  const int need = std::max(dwidth, right + 1) + shift_;
  const int width = std::clamp(need, fontstore::kMinGlyphWidth, fontstore::kMaxGlyphWidth);
  if (width == dwidth && shift_ == 0) return width;
  std::string change = label(bg, p.glyph.code) + ": width " + std::to_string(dwidth) + " made " +
                       std::to_string(width);
  if (need > dwidth) change += " to hold its ink";
  if (shift_ > 0) change += ", its ink moved " + std::to_string(shift_) + " right";
  p.changes.push_back(std::move(change));
  return width;
}

// Each step either refuses or, with `fit`, changes the glyph and reports it, in the order
// a glyph is fitted: code, width, height, pixels.
Status Fitter::fitGlyph(size_t k, std::vector<Placed>& placed) {
  const RasterGlyph& bg = font_.glyphs[k];
  const std::optional<int64_t> code = rasterGlyphCode(bg);
  const std::string name = label(bg, code);
  if (!code || *code > 0xFFFF) {
    const std::string why = !code ? "has no character code (ENCODING -1, and no uniXXXX name)"
                                  : "has a code above 0xFFFF";
    if (!fit_) return refuse(name + " " + why, "would leave it out");
    if (code) ++aboveFfff_;
    if (!code) noCode_.push_back(name + " left out: it " + why);
    return Status();
  }
  Placed p{fontstore::Glyph{}, k, {}};
  p.glyph.code = static_cast<uint16_t>(*code);

  std::optional<int> dwidth = bg.dwidth ? bg.dwidth : font_.dwidth;
  if (!dwidth) {
    if (!fit_) return refuse(name + " has no DWIDTH", "would take its box's right edge");
    dwidth = bg.bbxX + bg.bbxWidth;
    p.changes.push_back(name + ": no DWIDTH, its box's right edge " + std::to_string(*dwidth) +
                        " taken as width");
  }
  auto height = heightOf(bg, name, p);
  if (!height.ok()) return height.status();
  const int width = fittedWidth(bg, *dwidth, *height, p);
  if (width == 0) {
    return refuse(fontstore::widthRefusal(name + " is " + std::to_string(*dwidth) + " pixels wide"),
                  "would widen it to hold its ink, or crop or pad it at the right");
  }
  p.glyph.width = static_cast<uint8_t>(width);
  FB_RETURN_IF_ERROR(placePixels(bg, name, *height, p), "");
  placed.push_back(std::move(p));
  return Status();
}

// The rows of `bg`'s cell, and its height code in p.glyph: its own when that is no taller
// than the font, else the font's.
Result<int> Fitter::heightOf(const RasterGlyph& bg, const std::string& name, Placed& p) {
  p.glyph.heightCode = fontCode_;
  if (!bg.heightCode) return cellHeight_;
  const int own = fontstore::heightTable()[static_cast<size_t>(*bg.heightCode)];
  if (own <= cellHeight_) {
    p.glyph.heightCode = static_cast<uint8_t>(*bg.heightCode);
    return own;
  }
  if (!fit_) {
    return refuse(name + " has heightCode " + std::to_string(*bg.heightCode) + " (" +
                      std::to_string(own) + " rows), taller than the font's " +
                      std::to_string(cellHeight_) + " rows",
                  "would give it the font's height code");
  }
  p.changes.push_back(name + ": heightCode " + std::to_string(*bg.heightCode) + " made " +
                      std::to_string(fontCode_) + ", the font's");
  return cellHeight_;
}

// Sets the pixels of `bg` in p.glyph, `height` rows of its width; a set pixel outside is
// refused, or with `fit` dropped and counted.
Status Fitter::placePixels(const RasterGlyph& bg, const std::string& name, int height, Placed& p) {
  const int width = p.glyph.width;
  int dropped = 0;
  std::optional<std::pair<int, int>> outside;
  forEachSetPixel(bg, ascent_, [&](int x, int y) {
    const int column = x + shift_, row = y - cut_;
    if (column >= 0 && column < width && row >= 0 && row < height) {
      fontstore::setPixel(p.glyph, column, row, true);
    } else if (fit_) {
      ++dropped;
    } else {
      outside = std::pair{column, row};
      return false;
    }
    return true;
  });
  if (outside) {
    return refuse(name + " has a set pixel at column " + std::to_string(outside->first) + ", row " +
                      std::to_string(outside->second) + " of its cell, outside its " +
                      std::to_string(width) + " x " + std::to_string(height) + " pixels",
                  "would widen it to hold its ink, up to 13, and drop what is still outside");
  }
  if (dropped > 0) {
    p.changes.push_back(name + ": " + std::to_string(dropped) + " set pixel" +
                        (dropped == 1 ? "" : "s") + " outside its " + std::to_string(width) +
                        " x " + std::to_string(height) + " cell dropped");
  }
  return Status();
}

// For a font cut to its cell's height: the glyphs whose ink the cut took rows of, and the
// rows cut from the top (as --crop-top gives them) that keep the most glyphs' ink whole,
// the fewest rows on a tie. None when the cut took no glyph's ink.
std::optional<std::string> Fitter::cutSummary(const std::vector<Placed>& kept) const {
  const int cuts = given_ - cellHeight_ + 1;  // the tops a cut may have: 0 .. given - cell
  if (cuts <= 1) return std::nullopt;
  std::vector<size_t> whole(static_cast<size_t>(cuts), 0);
  std::vector<std::string> lost;
  for (const Placed& p : kept) {
    int top = given_, bottom = -1;  // the ink's rows from the font's top
    forEachSetPixel(font_.glyphs[p.fileOrder], ascent_, [&](int, int y) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      return true;
    });
    if (bottom < 0) {  // no ink: whole whatever the cut
      for (size_t& w : whole) ++w;
      continue;
    }
    for (int t = std::max(0, bottom - cellHeight_ + 1); t <= std::min(top, cuts - 1); ++t)
      ++whole[static_cast<size_t>(t)];
    if (top < cut_ || bottom >= cut_ + cellHeight_)
      lost.push_back(fontstore::codeText(p.glyph.code));
  }
  if (lost.empty()) return std::nullopt;
  const auto best = static_cast<int>(std::max_element(whole.begin(), whole.end()) - whole.begin());
  constexpr size_t kNamed = 12;
  std::string line = "the cut took ink from " + std::to_string(lost.size()) +
                     (lost.size() == 1 ? " glyph:" : " glyphs:");
  for (size_t i = 0; i < std::min(lost.size(), kNamed); ++i) line += (i ? ", " : " ") + lost[i];
  if (lost.size() > kNamed) line += " and " + std::to_string(lost.size() - kNamed) + " more";
  const size_t broken = kept.size() - whole[static_cast<size_t>(best)];
  line += "; cutting " + rows(best) + " from the top keeps the most glyphs whole (" +
          (broken == 0 ? std::string("all") : "all but " + std::to_string(broken)) + ")";
  return best == cut_ ? line + ", as this cut does" : line;
}

Result<FittedGlyphs> Fitter::keep(std::vector<Placed> placed) {
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.glyph.code < b.glyph.code; });
  FittedGlyphs out;
  out.changes = std::move(frameChanges_);
  int repeated = static_cast<int>(choice_.repeated);
  size_t kept = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    if (i > 0 && placed[i].glyph.code == placed[i - 1].glyph.code) {
      const RasterGlyph& bg = font_.glyphs[placed[i].fileOrder];
      if (!fit_) {
        return refuse(label(bg, placed[i].glyph.code) + " repeats a code that an earlier glyph has",
                      "would keep the first");
      }
      ++repeated;
      continue;
    }
    if (kept != i) placed[kept] = std::move(placed[i]);
    ++kept;
  }
  placed.resize(kept);
  const size_t over = kept > fontstore::kMaxGlyphs ? kept - fontstore::kMaxGlyphs : 0;
  if (over > 0 && !fit_) {
    return refuse("the font has " + std::to_string(kept) + " glyphs; a font holds at most 800",
                  "would keep the 800 lowest codes");
  }
  const size_t extra = over + choice_.extra;
  const std::string firstExtra = choice_.extra > 0 ? fontstore::codeText(choice_.firstExtra)
                                 : over > 0
                                     ? fontstore::codeText(placed[fontstore::kMaxGlyphs].glyph.code)
                                     : "";
  placed.resize(kept - over);
  if (placed.empty()) return refuse("no glyph to import; a font needs at least one", "");
  for (Placed& p : placed) {
    out.glyphs.push_back(p.glyph);
    for (std::string& line : p.changes) out.changes.push_back(std::move(line));
  }
  if (auto summary = cutSummary(placed)) out.changes.push_back(std::move(*summary));
  for (std::string& line : noCode_) out.changes.push_back(std::move(line));
  std::vector<std::string> parts;
  if (!noCode_.empty()) parts.push_back(std::to_string(noCode_.size()) + " without a code");
  if (aboveFfff_ > 0) parts.push_back(std::to_string(aboveFfff_) + " with a code above 0xFFFF");
  if (repeated > 0) parts.push_back(std::to_string(repeated) + " with a code an earlier glyph has");
  if (extra > 0) {
    parts.push_back(std::to_string(extra) + " past the 800 lowest codes (from code " + firstExtra +
                    " on)");
  }
  const size_t leftOut = noCode_.size() + static_cast<size_t>(aboveFfff_ + repeated) + extra;
  if (leftOut > 0) {
    std::string line = std::to_string(leftOut) + (leftOut == 1 ? " glyph" : " glyphs") +
                       " left out of " + std::to_string(font_.glyphs.size()) + ":";
    for (size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : " ") + parts[i];
    out.changes.push_back(std::move(line));
  }
  return out;
}

}  // namespace

bool usableCode(std::optional<int64_t> code) { return code && *code >= 0 && *code <= 0xFFFF; }

FitChoice fitChoice(std::span<const std::optional<int64_t>> codes) {
  FitChoice out;
  out.kept.assign(codes.size(), false);
  std::vector<bool> seen(0x10000, false);
  for (size_t k = 0; k < codes.size(); ++k) {
    if (!usableCode(codes[k])) continue;
    const auto code = static_cast<size_t>(*codes[k]);
    if (seen[code]) {
      ++out.repeated;
      continue;
    }
    seen[code] = true;
    out.kept[k] = true;
  }
  // The lowest code past the 800 lowest, if there are more than 800.
  size_t unique = 0;
  std::optional<size_t> limit;
  for (size_t code = 0; code < seen.size(); ++code) {
    if (!seen[code]) continue;
    if (unique++ == static_cast<size_t>(fontstore::kMaxGlyphs)) {
      limit = code;
      out.firstExtra = static_cast<uint16_t>(code);
    }
  }
  if (!limit) return out;
  out.extra = unique - static_cast<size_t>(fontstore::kMaxGlyphs);
  for (size_t k = 0; k < codes.size(); ++k) {
    if (out.kept[k] && static_cast<size_t>(*codes[k]) >= *limit) out.kept[k] = false;
  }
  return out;
}

std::optional<int64_t> rasterGlyphCode(const RasterGlyph& glyph) {
  if (glyph.encoding && *glyph.encoding >= 0) return glyph.encoding;
  return codeOfName(glyph.name);
}

Result<FittedGlyphs> fitGlyphs(const RasterFont& font, const std::string& fileName,
                               const FitOptions& options) {
  return Fitter(font, fileName, options).run();
}

Result<FittedGlyphs> fitGlyphs(const RasterFont& font, const std::string& fileName, bool fit) {
  return fitGlyphs(font, fileName, FitOptions{fit, std::nullopt});
}

Result<std::vector<std::string>> importBdf(std::string_view text, const std::string& fileName,
                                           bool fit, fontstore::Font& font) {
  auto bdf = fontfile::parseBdf(text, fileName);
  if (!bdf.ok()) return bdf.status();
  auto glyphs = fitGlyphs(*bdf, fileName, fit);
  if (!glyphs.ok()) return glyphs.status();
  edit::replaceGlyphs(font, glyphs->glyphs);
  return std::move(glyphs->changes);
}

}  // namespace convert
