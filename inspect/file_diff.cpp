/*
 * Loads two files as font stores, compares them and gives the outcome both as text and as JSON.
 * diffFiles drives it: it opens A, then B, hands both to diffStores and builds the two forms from
 * the one StoreDiff, so their facts agree. The helpers build the JSON from the inside out: glyph,
 * font, then the whole diff.
 */
#include "inspect/file_diff.h"

#include "inspect/glyph_json.h"
#include "inspect/store_info.h"

namespace inspect {

namespace {

std::string heading(const char* label, const std::string& name,
                    const storefile::LoadedStore& store) {
  return std::string(label) + ": " + name + (store.isDump ? " (dump file)" : "") + "\n";
}

// A glyph as the diff gives it: its size, not its rows (the pictures show those).
nlohmann::ordered_json diffGlyphJson(const fontstore::Glyph& g) {
  return glyphJson(g, {.height = true});
}

nlohmann::ordered_json glyphsJson(const std::vector<fontstore::Glyph>& glyphs) {
  // Set up as an array, since a default json value is null: a font with nothing added then gives
  // [].
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const fontstore::Glyph& g : glyphs) list.push_back(diffGlyphJson(g));
  return list;
}

nlohmann::ordered_json fontJson(size_t index, const FontDiff& d) {
  nlohmann::ordered_json changed = nlohmann::ordered_json::array();
  for (const GlyphChange& c : d.changed) {
    changed.push_back({{"code", c.a.code},
                       {"a", diffGlyphJson(c.a)},
                       {"b", diffGlyphJson(c.b)},
                       {"pixelsChanged", c.pixelsChanged},
                       {"picture", c.picture}});
  }
  // Names go through latin1ToUtf8 because the JSON library by default throws when it dumps a
  // string that is not UTF-8. The count is A's; B's is that less the removed plus the added, so 3
  // with 1 removed and 2 added makes 4.
  return {{"font", index},
          {"name", {{"a", latin1ToUtf8(d.nameA)}, {"b", latin1ToUtf8(d.nameB)}}},
          {"same", d.same()},
          {"glyphCount", d.glyphCountA},
          {"added", glyphsJson(d.added)},
          {"removed", glyphsJson(d.removed)},
          {"changed", std::move(changed)},
          {"reordered", d.reordered}};
}

nlohmann::ordered_json diffJson(const std::string& a, const storefile::LoadedStore& storeA,
                                const std::string& b, const storefile::LoadedStore& storeB,
                                const StoreDiff& diff) {
  nlohmann::ordered_json j;
  j["a"] = {{"path", a}, {"dump", storeA.isDump}};
  j["b"] = {{"path", b}, {"dump", storeB.isDump}};
  j["equal"] = diff.equal;
  j["fonts"] = nlohmann::ordered_json::array();
  for (size_t f = 0; f < diff.fonts.size(); ++f) j["fonts"].push_back(fontJson(f, diff.fonts[f]));
  j["trailerDiffers"] = diff.trailerDiffers;
  return j;
}

}  // namespace

io::Result<FileDiff> diffFiles(io::FileSystem& files, const std::string& a, const std::string& b) {
  auto storeA = storefile::openStore(files, a);
  // Returns before B is opened, so when both files are bad the caller hears of A.
  if (!storeA.ok()) return storeA.status();
  auto storeB = storefile::openStore(files, b);
  if (!storeB.ok()) return storeB.status();
  const StoreDiff diff = diffStores(*storeA, *storeB);
  return FileDiff{diff.equal, heading("A", a, *storeA) + heading("B", b, *storeB) + diff.report,
                  diffJson(a, *storeA, b, *storeB, diff)};
}

}  // namespace inspect
