/*
 * Compares two font stores and writes the readable report as it goes. diffStores pairs the fonts
 * by index; diffFonts pairs their glyphs by code and hands each pair to glyphChange, which draws
 * the picture and gives nothing for a pair that matches. fontReport then turns the finished
 * FontDiff into lines. The result holds copies of the names and glyphs, so it does not need the
 * stores afterwards.
 */
#include "inspect/store_diff.h"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "io/printable.h"
#include "storefile/open_store.h"

namespace inspect {

using fontstore::Font;
using fontstore::Glyph;

namespace {

// Outside its own width and height a glyph counts as unset, whatever its row bits hold. That lets
// glyphChange walk a box larger than one of the two glyphs.
bool visiblePixel(const Glyph& g, int x, int y) {
  return x < g.width && y < fontstore::glyphHeight(g) && fontstore::pixel(g, x, y);
}

std::string sizeText(const Glyph& g) {
  return "width " + std::to_string(g.width) + ", height " +
         std::to_string(fontstore::glyphHeight(g)) + ", heightCode " + std::to_string(g.heightCode);
}

// How two glyphs of one code differ; none when they do not.
std::optional<GlyphChange> glyphChange(const Glyph& a, const Glyph& b) {
  GlyphChange change{a, b, 0, {}};
  // The box covers both glyphs. With widths 3 and 4 each row has 4 characters, and if A is the
  // narrower the last one can only be '+' or '.'.
  const int w = std::max(a.width, b.width);
  const int h = std::max(fontstore::glyphHeight(a), fontstore::glyphHeight(b));
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const bool inA = visiblePixel(a, x, y), inB = visiblePixel(b, x, y);
      change.pixelsChanged += inA != inB;
      row += inA ? (inB ? '#' : '-') : (inB ? '+' : '.');
    }
    change.picture.push_back(std::move(row));
  }
  // Height codes are compared, not heights, so two codes that give one height still count as a
  // change. The size tests are needed beside the pixel count: a blank glyph made wider changes no
  // pixel.
  if (a.width == b.width && a.heightCode == b.heightCode && change.pixelsChanged == 0)
    return std::nullopt;
  return change;
}

std::string changeText(const GlyphChange& c) {
  // Ends up with at least one entry for a change from glyphChange, which gives one only when one
  // of the three tests below holds.
  std::vector<std::string> parts;
  if (c.a.width != c.b.width)
    parts.push_back("width " + std::to_string(c.a.width) + " -> " + std::to_string(c.b.width));
  if (c.a.heightCode != c.b.heightCode) {
    parts.push_back("heightCode " + std::to_string(c.a.heightCode) + " -> " +
                    std::to_string(c.b.heightCode));
  }
  if (c.pixelsChanged > 0) {
    parts.push_back(std::to_string(c.pixelsChanged) + " pixel" + (c.pixelsChanged == 1 ? "" : "s"));
  }
  std::string line = "  changed " + fontstore::codeText(c.a.code) + ":";
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : " ") + parts[i];
  line += "\n";
  for (const std::string& row : c.picture) line += "      " + row + "\n";
  return line;
}

std::string quoted(const std::string& name) {
  // Appended, not '"' + ...: GCC 12 warns (-Wrestrict) about that concatenation.
  std::string s(1, '"');
  s += io::printable(name);
  s += '"';
  return s;
}

// The facts of font `fa` against `fb`: glyphs matched by code, each code's glyphs in
// their order.
FontDiff diffFonts(const Font& fa, const Font& fb) {
  FontDiff d;
  d.nameA = fa.name.str();
  d.nameB = fb.name.str();
  const std::span<const Glyph> a = fontstore::glyphsInUse(fa);
  const std::span<const Glyph> b = fontstore::glyphsInUse(fb);
  d.glyphCountA = static_cast<int>(a.size());
  std::map<uint16_t, std::vector<size_t>> inB;  // indices of each code, last first
  // j stays one above the index, because an unsigned counter cannot go below 0 to end the loop.
  for (size_t j = b.size(); j > 0; --j) inB[b[j - 1].code].push_back(j - 1);
  std::vector<bool> matched(b.size(), false);
  std::optional<size_t> lastMatch;
  for (const Glyph& ga : a) {
    auto it = inB.find(ga.code);
    if (it == inB.end() || it->second.empty()) {
      d.removed.push_back(ga);
      continue;
    }
    // The back is the lowest index not yet taken. If B holds a code at 0 and 4, its list is {4,
    // 0}: A's first such glyph gets 0, the second 4, and a third finds the list empty and is
    // removed.
    const size_t j = it->second.back();
    it->second.pop_back();
    matched[j] = true;
    // One step back in B's indices shows another order. Matches at 2, 1, 0 set it at the second
    // glyph; a glyph added in B only leaves a gap, as in 0, 2, 3, and does not.
    d.reordered = d.reordered || (lastMatch && j < *lastMatch);
    lastMatch = j;
    if (auto change = glyphChange(ga, b[j])) d.changed.push_back(std::move(*change));
  }
  for (size_t j = 0; j < b.size(); ++j) {
    if (!matched[j]) d.added.push_back(b[j]);
  }
  return d;
}

std::string fontReport(size_t f, const FontDiff& d) {
  std::string r = "Font " + std::to_string(f) + " " + quoted(d.nameA) + ": ";
  if (d.same()) return r + "same, " + std::to_string(d.glyphCountA) + " glyphs\n";
  r += std::to_string(d.added.size()) + " added, ";
  r += std::to_string(d.removed.size()) + " removed, ";
  r += std::to_string(d.changed.size()) + " changed\n";
  if (d.nameA != d.nameB) r += "  name " + quoted(d.nameA) + " -> " + quoted(d.nameB) + "\n";
  for (const Glyph& g : d.removed)
    r += "  removed " + fontstore::codeText(g.code) + " (" + sizeText(g) + ")\n";
  for (const Glyph& g : d.added)
    r += "  added   " + fontstore::codeText(g.code) + " (" + sizeText(g) + ")\n";
  for (const GlyphChange& c : d.changed) r += changeText(c);
  if (d.reordered) r += "  the glyphs they share stand in another order\n";
  return r;
}
}  // namespace

int StoreDiff::glyphsChanged() const {
  size_t n = 0;
  // A glyph with several differences counts once. Names, order and the trailer are not counted, so
  // 0 does not mean that the stores are equal.
  for (const FontDiff& f : fonts) n += f.added.size() + f.removed.size() + f.changed.size();
  return static_cast<int>(n);
}

StoreDiff diffStores(const storefile::LoadedStore& a, const storefile::LoadedStore& b) {
  StoreDiff diff;
  bool anyChanged = false;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    diff.fonts[f] = diffFonts(a.fonts[f], b.fonts[f]);
    diff.report += fontReport(f, diff.fonts[f]);
    diff.equal = diff.equal && diff.fonts[f].same();
    anyChanged = anyChanged || !diff.fonts[f].changed.empty();
  }
  if (anyChanged)
    diff.report +=
        "In the pictures: # set in both, - set only in A, + set only in B, . in neither.\n";
  diff.trailerDiffers = a.trailer != b.trailer;
  if (diff.trailerDiffers) {
    diff.equal = false;
    diff.report += "RunTableTrailer differs\n";
  }
  // Comes last because the trailer can still clear `equal` after all fonts matched.
  diff.report += diff.equal ? "The font stores are the same.\n" : "The font stores differ.\n";
  return diff;
}

}  // namespace inspect
