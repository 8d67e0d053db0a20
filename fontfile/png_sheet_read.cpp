// Reading a glyph sheet back: the layout from its chunk, the glyphs from its cells.
#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "fontfile/png_sheet.h"
#include "image/png_read.h"

namespace fontfile {

namespace {

using nlohmann::json;

// Larger than any layout of at most 800 cells can be (at most 883773 pixels, 799 cells
// wide on two lines), far below what decoding a hostile picture could take.
constexpr int64_t kMaxSheetPixels = int64_t{1} << 20;

// The layout nests three deep (the object, its lists, each glyph's list); what lies
// deeper is dropped as it is parsed, so that no nesting of a hostile chunk is ever built.
constexpr int kMaxLayoutDepth = 3;

// `j` as an integer lo..hi, or none.
std::optional<int> intIn(const json& j, int lo, int hi) {
  if (!j.is_number_integer()) return std::nullopt;
  const auto v = j.get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

// The layout the chunk `text` describes, checked against the grid it must be: every
// place the one the writer gives that glyph. Returns what is wrong, or the layout.
io::Result<SheetLayout> parseLayout(const std::string& text, const std::string& where) {
  const json j = json::parse(
      text, [](int depth, json::parse_event_t, json&) { return depth <= kMaxLayoutDepth; }, false);
  auto bad = [&where](const std::string& why) {
    return io::Status::refused(where + ": the sheet's layout chunk is malformed: " + why);
  };
  if (!j.is_object()) return bad("not a JSON object");
  if (!j.contains("sheet") || j["sheet"] != 1) return bad("\"sheet\" is not 1");
  if (!j.contains("cell") || !j["cell"].is_array() || j["cell"].size() != 2)
    return bad("\"cell\" is not [width, height]");
  const auto cellWidth = intIn(j["cell"][0], fontstore::kMinGlyphWidth, fontstore::kMaxGlyphWidth);
  const auto cellHeight = intIn(j["cell"][1], 1, fontstore::kGlyphRows);
  if (!cellWidth || !cellHeight || !fontstore::isGlyphHeight(*cellHeight))
    return bad("the cell is not 2..13 pixels wide and 6, 8 or 13 tall");
  const auto columns =
      j.contains("columns") ? intIn(j["columns"], 1, fontstore::kMaxGlyphs) : std::nullopt;
  if (!columns) return bad("\"columns\" is not 1..800");
  if (!j.contains("glyphs") || !j["glyphs"].is_array() || j["glyphs"].empty() ||
      j["glyphs"].size() > fontstore::kMaxGlyphs)
    return bad("\"glyphs\" is not a list of 1 to 800 glyphs");
  std::vector<SheetCell> cells;
  std::vector<std::pair<int, int>> places;
  for (const json& g : j["glyphs"]) {
    const std::string which = "glyph " + std::to_string(cells.size());
    if (!g.is_array() || g.size() != 5) return bad(which + " is not [code,width,height,x,y]");
    const auto code = intIn(g[0], 0, 0xFFFF);
    const auto width = intIn(g[1], fontstore::kMinGlyphWidth, *cellWidth);
    const auto heightCode = intIn(g[2], 0, 255);
    const auto x = intIn(g[3], 0, image::kMaxPngSide);
    const auto y = intIn(g[4], 0, image::kMaxPngSide);
    if (!code || !width || !heightCode || !x || !y) return bad(which + " has a value out of range");
    const int height = fontstore::heightTable()[static_cast<size_t>(*heightCode)];
    if (height == 0 || height > *cellHeight)
      return bad(which + "'s height code " + std::to_string(*heightCode) + " is not for its cell");
    cells.push_back({static_cast<uint16_t>(*code), static_cast<uint8_t>(*width),
                     static_cast<uint8_t>(*heightCode), *x, *y});
    places.emplace_back(*x, *y);
  }
  SheetLayout layout(*cellWidth, *cellHeight, *columns, std::move(cells));
  for (size_t i = 0; i < places.size(); ++i) {
    const SheetCell& c = layout.cells()[i];
    if (places[i] != std::pair(c.x, c.y))
      return bad("glyph " + fontstore::codeText(c.code) +
                 "'s cell is not at its place on the grid");
  }
  return layout;
}

// The luminance of an 0xAARRGGBB pixel, 0..255, weighted as for television (BT.601).
int lumaOf(uint32_t pixel) {
  return static_cast<int>(
      (299 * ((pixel >> 16) & 0xFF) + 587 * ((pixel >> 8) & 0xFF) + 114 * (pixel & 0xFF)) / 1000);
}

// A cell pixel is ink when it is opaque enough and darker than mid grey.
bool isInk(uint32_t pixel) { return pixel >> 24 >= 128 && lumaOf(pixel) < 128; }

// How far a grey save may move a colour's level: converters weigh the channels in their
// own way (ImageMagick's grey of the separator is 106, BT.601's 104), well within half
// the smallest gap between two of the sheet's colours (legend paper 241, paper 255).
constexpr int kGreyTolerance = 6;

// True when `pixel` is the sheet's colour `expected` as written, or as a grey or a
// palette save keeps it: an opaque grey whose level is within the tolerance of the
// colour's luminance. Another colour, or a grey nearer another of the sheet's colours,
// is a change.
bool isSheetColour(uint32_t pixel, uint32_t expected) {
  if (pixel == expected) return true;
  const uint32_t r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  if (pixel >> 24 != 0xFF || r != g || g != b) return false;
  return std::abs(static_cast<int>(r) - lumaOf(expected)) <= kGreyTolerance;
}

// Built by appending: GCC 12 warns (-Wrestrict) on "(" + std::to_string(x), wrongly.
std::string pixelText(int x, int y) {
  std::string text(1, '(');
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ')';
  return text;
}

// The ink of a cell found outside its glyph: the rightmost column and lowest row, and
// the first such pixel of each kind.
struct Overhang {
  int maxColumn = -1;
  int maxRow = -1;
  std::pair<int, int> firstRight{};
  std::pair<int, int> firstBelow{};
};

// What the scan of the picture found.
struct Scan {
  std::vector<fontstore::Glyph> glyphs;
  std::vector<Overhang> overhangs;
  int changed = 0;  // pixels outside the cells not as written
  std::pair<int, int> firstChanged{};
  SheetSpot firstChangedSpot{SheetSpot::Kind::kUnused, -1};
};

Scan scanPicture(const image::PngPicture& picture, const SheetLayout& layout) {
  Scan scan;
  for (const SheetCell& c : layout.cells()) {
    fontstore::Glyph g{};
    g.code = c.code;
    g.width = c.width;
    g.heightCode = c.heightCode;
    scan.glyphs.push_back(g);
  }
  scan.overhangs.resize(scan.glyphs.size());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const SheetSpot spot = layout.spotAt(x, y);
      const uint32_t pixel = picture.at(x, y);
      if (spot.kind != SheetSpot::Kind::kCell) {
        if (!isSheetColour(pixel, SheetLayout::colourOf(spot)) && scan.changed++ == 0) {
          scan.firstChanged = {x, y};
          scan.firstChangedSpot = spot;
        }
        continue;
      }
      if (!isInk(pixel)) continue;
      fontstore::Glyph& g = scan.glyphs[static_cast<size_t>(spot.cell)];
      fontstore::setPixel(g, spot.column, spot.row, true);
      Overhang& o = scan.overhangs[static_cast<size_t>(spot.cell)];
      if (spot.column >= g.width && o.maxColumn < 0) o.firstRight = {x, y};
      if (spot.row >= fontstore::glyphHeight(g) && o.maxRow < 0) o.firstBelow = {x, y};
      if (spot.column >= g.width) o.maxColumn = std::max(o.maxColumn, spot.column);
      if (spot.row >= fontstore::glyphHeight(g)) o.maxRow = std::max(o.maxRow, spot.row);
    }
  }
  return scan;
}

// Puts the glyphs (and their overhangs) in code order, as every reader gives them. A
// code that an earlier cell has is refused, or with `fit` left out; returns how many were.
io::Result<int> sortCodes(Scan& scan, const std::string& fileName, bool fit) {
  std::vector<size_t> order(scan.glyphs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&scan](size_t a, size_t b) {
    return scan.glyphs[a].code < scan.glyphs[b].code;
  });
  Scan sorted;
  for (size_t i : order) {
    const uint16_t code = scan.glyphs[i].code;
    if (!sorted.glyphs.empty() && sorted.glyphs.back().code == code) {
      if (!fit) {
        return io::Status::refused(fileName + ": glyph " + fontstore::codeText(code) + " in cell " +
                                   std::to_string(i) + " repeats a code that an earlier glyph has")
            .withRemedy(io::Remedy::kFit, "keeps the first");
      }
      continue;
    }
    sorted.glyphs.push_back(scan.glyphs[i]);
    sorted.overhangs.push_back(scan.overhangs[i]);
  }
  const auto repeated = static_cast<int>(scan.glyphs.size() - sorted.glyphs.size());
  scan.glyphs = std::move(sorted.glyphs);
  scan.overhangs = std::move(sorted.overhangs);
  return repeated;
}

// Makes each glyph with ink outside it wide or tall enough to hold it, noting each
// change in `changes`; without `fit`, refuses the first such glyph.
io::Status fitOverhangs(Scan& scan, const std::string& fileName, bool fit,
                        std::vector<std::string>& changes) {
  fontstore::Font asRead;
  asRead.glyphs = scan.glyphs;
  asRead.glyphCount = static_cast<uint16_t>(scan.glyphs.size());
  for (size_t i = 0; i < scan.glyphs.size(); ++i) {
    fontstore::Glyph& g = scan.glyphs[i];
    const Overhang& o = scan.overhangs[i];
    const std::string name = "glyph " + fontstore::codeText(g.code);
    if (o.maxColumn >= 0) {
      if (!fit) {
        return io::Status::refused(fileName + ": " + name + " has ink at " +
                                   pixelText(o.firstRight.first, o.firstRight.second) +
                                   ", right of its width " + std::to_string(g.width))
            .withRemedy(io::Remedy::kFit, "widens it");
      }
      changes.push_back(name + ": widened from " + std::to_string(g.width) + " to " +
                        std::to_string(o.maxColumn + 1) + " to hold its ink");
      g.width = static_cast<uint8_t>(o.maxColumn + 1);
    }
    if (o.maxRow >= 0) {
      if (!fit) {
        return io::Status::refused(fileName + ": " + name + " has ink at " +
                                   pixelText(o.firstBelow.first, o.firstBelow.second) +
                                   ", below its " + std::to_string(fontstore::glyphHeight(g)) +
                                   " rows")
            .withRemedy(io::Remedy::kFit, "makes it taller");
      }
      int height = fontstore::kGlyphRows;
      for (int h : fontstore::kGlyphHeights)
        if (h > o.maxRow && h < height) height = h;
      g.heightCode = fontstore::heightCodeFor(asRead, height);
      changes.push_back(name + ": made " + std::to_string(height) + " rows tall (height code " +
                        std::to_string(g.heightCode) + ") to hold its ink");
    }
  }
  return io::Status();
}

}  // namespace

io::Result<FittedGlyphs> readSheet(std::string_view bytes, const std::string& fileName, bool fit) {
  const image::PngLimits limits{SheetLayout::largestWidth(), SheetLayout::largestHeight(),
                                kMaxSheetPixels, kSheetKeyword, kMaxLayoutBytes};
  auto picture = image::readPng(bytes, fileName, limits);
  if (!picture.ok()) return picture.status();
  const std::string* chunk = picture->text(kSheetKeyword);
  if (!chunk) {
    return io::Status::refused(fileName + ": no \"" + std::string(kSheetKeyword) +
                               "\" chunk: not a sheet")
        .withRemedy(io::Remedy::kSheetExport);
  }
  auto layout = parseLayout(*chunk, fileName);
  if (!layout.ok()) return layout.status();
  if (picture->width != layout->width() || picture->height != layout->height()) {
    return io::Status::refused(fileName + ": the picture is " + std::to_string(picture->width) +
                               " x " + std::to_string(picture->height) +
                               " pixels, its layout chunk says " + std::to_string(layout->width()) +
                               " x " + std::to_string(layout->height()));
  }
  Scan scan = scanPicture(*picture, *layout);
  const size_t cells = scan.glyphs.size();
  auto repeated = sortCodes(scan, fileName, fit);
  if (!repeated.ok()) return repeated.status();
  FittedGlyphs result;
  if (io::Status s = fitOverhangs(scan, fileName, fit, result.changes); !s.ok()) return s;
  if (scan.changed > 0) {
    const std::string where = pixelText(scan.firstChanged.first, scan.firstChanged.second) + " " +
                              layout->placeText(scan.firstChangedSpot);
    if (!fit) {
      return io::Status::refused(fileName + ": the pixel at " + where + " was changed (" +
                                 std::to_string(scan.changed) +
                                 " outside the cells in all); only cells hold glyphs")
          .withRemedy(io::Remedy::kFit, "ignores them");
    }
    result.changes.push_back(std::to_string(scan.changed) +
                             " changed pixels outside the cells ignored, the first at " + where);
  }
  if (*repeated > 0) {
    result.changes.push_back(std::to_string(*repeated) + (*repeated == 1 ? " glyph" : " glyphs") +
                             " left out of " + std::to_string(cells) + ": " +
                             std::to_string(*repeated) + " with a code an earlier glyph has");
  }
  result.glyphs = std::move(scan.glyphs);
  return result;
}

}  // namespace fontfile
