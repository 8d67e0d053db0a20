#include "interchange/store_diff.h"

#include <algorithm>
#include <map>
#include <vector>

#include "interchange/printable.h"
#include "interchange/target_session.h"

namespace interchange {

using fontstore::Font;
using fontstore::Glyph;

namespace {

int countOf(const Font& font) { return std::min<int>(font.glyphCount, fontstore::kMaxGlyphs); }

bool visiblePixel(const Glyph& g, int x, int y) {
  return x < g.width && y < fontstore::glyphHeight(g) && fontstore::pixel(g, x, y);
}

std::string sizeText(const Glyph& g) {
  return "width " + std::to_string(g.width) + ", height " +
         std::to_string(fontstore::glyphHeight(g)) + ", heightCode " + std::to_string(g.heightCode);
}

// What changed between two glyphs of one code, with a picture; empty when nothing did.
std::string glyphChange(const Glyph& a, const Glyph& b) {
  const int w = std::max(a.width, b.width);
  const int h = std::max(fontstore::glyphHeight(a), fontstore::glyphHeight(b));
  std::string picture;
  int changedPixels = 0;
  for (int y = 0; y < h; ++y) {
    picture += "      ";
    for (int x = 0; x < w; ++x) {
      const bool inA = visiblePixel(a, x, y), inB = visiblePixel(b, x, y);
      changedPixels += inA != inB;
      picture += inA ? (inB ? '#' : '-') : (inB ? '+' : '.');
    }
    picture += "\n";
  }
  std::vector<std::string> parts;
  if (a.width != b.width)
    parts.push_back("width " + std::to_string(a.width) + " -> " + std::to_string(b.width));
  if (a.heightCode != b.heightCode) {
    parts.push_back("heightCode " + std::to_string(a.heightCode) + " -> " +
                    std::to_string(b.heightCode));
  }
  if (changedPixels > 0)
    parts.push_back(std::to_string(changedPixels) + " pixel" + (changedPixels == 1 ? "" : "s"));
  if (parts.empty()) return "";
  std::string line = "  changed " + fontstore::codeText(a.code) + ":";
  for (size_t i = 0; i < parts.size(); ++i) line += (i ? ", " : " ") + parts[i];
  return line + "\n" + picture;
}

std::string quotedName(const Font& font) {
  std::string s(1, '"');
  s += printable(font.name.str());
  s += '"';
  return s;
}

}  // namespace

io::Result<LoadedStore> loadStore(io::FileSystem& files, const std::string& name) {
  auto target = openTarget(files, name);
  auto loaded = target.ok() ? std::move(target) : openAsDump(files, name, target.status());
  if (!loaded.ok()) return loaded.status();
  LoadedStore store;
  store.fonts = std::move(loaded->fonts);
  store.trailer = loaded->trailer;
  store.isDump = loaded->isDump;
  return store;
}

StoreDiff diffStores(const LoadedStore& a, const LoadedStore& b) {
  StoreDiff diff;
  bool anyChanged = false;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const Font& fa = a.fonts[f];
    const Font& fb = b.fonts[f];
    std::map<uint16_t, std::vector<int>> inB;  // indices of each code, in order
    for (int i = countOf(fb) - 1; i >= 0; --i)
      inB[fb.glyphs[static_cast<size_t>(i)].code].push_back(i);
    std::vector<bool> matched(static_cast<size_t>(countOf(fb)), false);
    std::string removed, changed;
    int removedCount = 0, changedCount = 0, addedCount = 0;
    int lastMatch = -1;
    bool reordered = false;
    for (int i = 0; i < countOf(fa); ++i) {
      const Glyph& ga = fa.glyphs[static_cast<size_t>(i)];
      auto it = inB.find(ga.code);
      if (it == inB.end() || it->second.empty()) {
        removed += "  removed " + fontstore::codeText(ga.code) + " (" + sizeText(ga) + ")\n";
        ++removedCount;
        continue;
      }
      const int j = it->second.back();
      it->second.pop_back();
      matched[static_cast<size_t>(j)] = true;
      reordered = reordered || j < lastMatch;
      lastMatch = j;
      std::string change = glyphChange(ga, fb.glyphs[static_cast<size_t>(j)]);
      if (!change.empty()) {
        changed += change;
        ++changedCount;
      }
    }
    std::string added;
    for (int j = 0; j < countOf(fb); ++j) {
      if (matched[static_cast<size_t>(j)]) continue;
      added += "  added   " + fontstore::codeText(fb.glyphs[static_cast<size_t>(j)].code) + " (" +
               sizeText(fb.glyphs[static_cast<size_t>(j)]) + ")\n";
      ++addedCount;
    }
    const bool renamed = fa.name.str() != fb.name.str();
    std::string& r = diff.report;
    r += "Font " + std::to_string(f) + " " + quotedName(fa) + ": ";
    if (!renamed && !reordered && removedCount + changedCount + addedCount == 0) {
      r += "same, " + std::to_string(countOf(fa)) + " glyphs\n";
      continue;
    }
    diff.equal = false;
    r += std::to_string(addedCount) + " added, ";
    r += std::to_string(removedCount) + " removed, ";
    r += std::to_string(changedCount) + " changed\n";
    if (renamed) r += "  name " + quotedName(fa) + " -> " + quotedName(fb) + "\n";
    r += removed + added + changed;
    anyChanged = anyChanged || changedCount > 0;
    if (reordered) r += "  the glyphs they share stand in another order\n";
  }
  if (anyChanged)
    diff.report +=
        "In the pictures: # set in both, - set only in A, + set only in B, . in neither.\n";
  if (a.trailer != b.trailer) {
    diff.equal = false;
    diff.report += "RunTableTrailer differs\n";
  }
  diff.report += diff.equal ? "The font stores are the same.\n" : "The font stores differ.\n";
  return diff;
}

}  // namespace interchange
