#include "fontfile/png_sheet.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "image/png_file.h"

namespace fontfile {

namespace {

constexpr int kSheetColumns = 16;

// The legend band above each line of cells: a blank row, four digits of 5 rows with a
// blank row between them, a blank row.
constexpr int kDigitWidth = 3;
constexpr int kDigitRows = 5;
constexpr int kDigits = 4;
constexpr int kLegendHeight = 1 + kDigits * (kDigitRows + 1) - 1 + 1;

// Hexadecimal digits 0..F, 3 x 5 pixels: row r of digit d is kDigitShapes[d][r], bit 2
// the leftmost pixel.
constexpr std::array<std::array<uint8_t, kDigitRows>, 16> kDigitShapes = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {2, 5, 7, 5, 5},  // A
    {6, 5, 6, 5, 6},  // B
    {3, 4, 4, 4, 3},  // C
    {6, 5, 5, 5, 6},  // D
    {7, 4, 7, 4, 7},  // E
    {7, 4, 7, 4, 4},  // F
}};

// True when pixel (x, y) of the legend of `code` (x 0..2, y 0..legend height) is a digit's.
bool legendInk(uint16_t code, int x, int y) {
  if (x < 0 || x >= kDigitWidth || y < 1) return false;
  const int digit = (y - 1) / (kDigitRows + 1);
  const int row = (y - 1) % (kDigitRows + 1);
  if (digit >= kDigits || row == kDigitRows) return false;
  const int value = (code >> (4 * (kDigits - 1 - digit))) & 0xF;
  return ((kDigitShapes[static_cast<size_t>(value)][static_cast<size_t>(row)] >>
           (kDigitWidth - 1 - x)) &
          1) != 0;
}

// A sheet's colours, in the order of its palette.
constexpr std::array<uint32_t, 6> kSheetPalette = {
    kSheetInk, kSheetPaper, kSheetOutside, kSheetSeparator, kSheetLegendPaper, kSheetLegendText,
};
constexpr uint8_t kInkIndex = 0;
constexpr uint8_t kPaperIndex = 1;

uint8_t paletteIndexOf(uint32_t colour) {
  return static_cast<uint8_t>(std::find(kSheetPalette.begin(), kSheetPalette.end(), colour) -
                              kSheetPalette.begin());
}

}  // namespace

SheetLayout::SheetLayout(int cellWidth, int cellHeight, int columns, std::vector<SheetCell> cells)
    : cellWidth_(cellWidth), cellHeight_(cellHeight), columns_(columns), cells_(std::move(cells)) {
  const int count = static_cast<int>(cells_.size());
  const int lines = (count + columns_ - 1) / columns_;
  for (int i = 0; i < count; ++i) {
    SheetCell& c = cells_[static_cast<size_t>(i)];
    c.x = 1 + (i % columns_) * (cellWidth_ + 1);
    c.y = (i / columns_) * lineHeight() + kLegendHeight + 1;
  }
  width_ = 1 + columns_ * (cellWidth_ + 1);
  height_ = lines * lineHeight() + 1;
}

SheetLayout SheetLayout::ofFont(const fontstore::Font& font) {
  // At least as wide as a legend digit, so that neighbouring codes do not touch.
  int widest = kDigitWidth;
  int tallest = 1;
  std::vector<SheetCell> cells;
  for (const fontstore::Glyph& g : fontstore::glyphsInUse(font)) {
    widest = std::max<int>(widest, g.width);
    tallest = std::max<int>(tallest, fontstore::glyphHeight(g));
    cells.push_back({g.code, g.width, g.heightCode, 0, 0});
  }
  const int columns = std::clamp<int>(static_cast<int>(cells.size()), 1, kSheetColumns);
  return SheetLayout(widest, tallest, columns, std::move(cells));
}

int SheetLayout::largestWidth() {
  return 1 + fontstore::kMaxGlyphs * (fontstore::kMaxGlyphWidth + 1);
}

int SheetLayout::largestHeight() {
  return fontstore::kMaxGlyphs * (kLegendHeight + 1 + fontstore::kGlyphRows) + 1;
}

int SheetLayout::lineHeight() const { return kLegendHeight + 1 + cellHeight_; }

// Each line of the grid: the legend band, a separator row, the cells' rows; a separator
// column left of each cell and after the last; a separator row under the last line.
// Places after the last glyph are filled as separators.
SheetSpot SheetLayout::spotAt(int x, int y) const {
  using Kind = SheetSpot::Kind;
  const int count = static_cast<int>(cells_.size());
  const int pitch = cellWidth_ + 1;
  const int lines = (count + columns_ - 1) / columns_;
  int line = y / lineHeight();
  int offset = y % lineHeight();
  if (line >= lines) {
    line = lines - 1;
    offset = lineHeight();
  }
  // The separator left of a cell counts as the cell's.
  const int column = std::min(x / pitch, columns_ - 1);
  const int index = line * columns_ + column;
  const int cell = index < count ? index : -1;
  if (offset < kLegendHeight) {
    if (cell < 0) return {Kind::kLegend, -1};
    // Centred over the cell; over a cell 2 wide (from another writer), its left
    // separator too.
    const int labelLeft = 1 + column * pitch + ((cellWidth_ - kDigitWidth) >> 1);
    const bool ink = legendInk(cells_[static_cast<size_t>(cell)].code, x - labelLeft, offset);
    return {ink ? Kind::kLegendText : Kind::kLegend, cell};
  }
  const int cellColumn = x - column * pitch - 1;
  const int cellRow = offset - kLegendHeight - 1;
  if (cellRow < 0 || cellRow >= cellHeight_ || cellColumn < 0 || cellColumn >= cellWidth_)
    return {Kind::kSeparator, cell};
  if (cell < 0) return {Kind::kUnused, -1};
  return {Kind::kCell, cell, cellColumn, cellRow};
}

uint32_t SheetLayout::colourOf(const SheetSpot& spot) {
  switch (spot.kind) {
    case SheetSpot::Kind::kCell:
      return kSheetOutside;
    case SheetSpot::Kind::kLegend:
      return kSheetLegendPaper;
    case SheetSpot::Kind::kLegendText:
      return kSheetLegendText;
    case SheetSpot::Kind::kSeparator:
    case SheetSpot::Kind::kUnused:
      break;
  }
  return kSheetSeparator;
}

std::string SheetLayout::placeText(const SheetSpot& spot) const {
  const std::string glyph =
      spot.cell < 0 ? ""
                    : "glyph " + fontstore::codeText(cells_[static_cast<size_t>(spot.cell)].code);
  switch (spot.kind) {
    case SheetSpot::Kind::kCell:
      return "in the cell of " + glyph;
    case SheetSpot::Kind::kLegend:
    case SheetSpot::Kind::kLegendText:
      return glyph.empty() ? "in the legend" : "in the legend above " + glyph;
    case SheetSpot::Kind::kSeparator:
      return glyph.empty() ? "on a separator" : "on a separator beside " + glyph;
    case SheetSpot::Kind::kUnused:
      break;
  }
  return "in the unused place after the last glyph";
}

std::string SheetLayout::chunkText() const {
  nlohmann::ordered_json j;
  j["sheet"] = 1;
  j["cell"] = {cellWidth_, cellHeight_};
  j["columns"] = columns_;
  j["glyphs"] = nlohmann::ordered_json::array();
  for (const SheetCell& c : cells_)
    j["glyphs"].push_back({c.code, c.width, c.heightCode, c.x, c.y});
  return j.dump();
}

io::Status checkSheet(const fontstore::Font& font) {
  if (fontstore::glyphsInUse(font).empty())
    return io::Status::refused("A font without glyphs has no sheet");
  // A glyph of no height has no cell a sheet could read back.
  for (const fontstore::Glyph& g : fontstore::glyphsInUse(font)) {
    if (fontstore::glyphHeight(g) == 0) {
      return io::Status::refused("Glyph " + fontstore::codeText(g.code) + " has height code " +
                                 std::to_string(g.heightCode) +
                                 ", of no height; a sheet cannot hold it");
    }
  }
  return io::Status();
}

io::Status writeSheetPng(io::File& file, const fontstore::Font& font) {
  FB_RETURN_IF_ERROR(checkSheet(font), "");
  const SheetLayout layout = SheetLayout::ofFont(font);
  const std::array<image::PngText, 1> texts = {
      image::PngText{std::string(kSheetKeyword), layout.chunkText()}};
  return image::writePalettePng(
      file, layout.width(), layout.height(), kSheetPalette,
      [&](int y, std::span<uint8_t> row) {
        for (int x = 0; x < layout.width(); ++x) {
          const SheetSpot spot = layout.spotAt(x, y);
          uint8_t colour = paletteIndexOf(SheetLayout::colourOf(spot));
          if (spot.kind == SheetSpot::Kind::kCell) {
            const fontstore::Glyph& g = font.glyphs[static_cast<size_t>(spot.cell)];
            if (spot.column < g.width && spot.row < fontstore::glyphHeight(g))
              colour = fontstore::pixel(g, spot.column, spot.row) ? kInkIndex : kPaperIndex;
          }
          row[static_cast<size_t>(x)] = colour;
        }
      },
      texts);
}

}  // namespace fontfile
