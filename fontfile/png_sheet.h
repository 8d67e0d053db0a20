// Glyph sheets for `fontblock-tool export --format sheet` and `import --format sheet`: a
// PNG picture of a font meant to be edited in a paint program and read back. Each
// glyph has a cell on a grid, one picture pixel per glyph pixel: black ink on white
// paper, the cell's columns right of the glyph's width and its rows below the glyph's
// height in light grey. Cells are as wide as the font's widest glyph (3 at least) and as
// tall as its tallest, with one pixel of blue separator between them; above each line of
// cells a legend band gives each cell's code in hexadecimal, four small digits stacked
// from the top. The layout (cell size, columns, and each cell's code, width, height code and
// place) is kept in the file, in a tEXt chunk named "fontblock-sheet", from which the
// reader takes it.
//
// Layout chunk (compact JSON):
//   {"sheet":1,"cell":[width,height],"columns":N,"glyphs":[[code,width,heightCode,x,y],...]}
// x, y: the picture pixel of the cell's top-left corner; glyphs in the font's order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/raster_font.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace fontfile {

inline constexpr std::string_view kSheetKeyword = "fontblock-sheet";
// The longest layout chunk read: ten times the compact layout of 800 cells, room for a
// paint program that rewrites it spaced out.
inline constexpr size_t kMaxLayoutBytes = size_t{256} << 10;

// The colours of a sheet, 0xFFRRGGBB.
inline constexpr uint32_t kSheetInk = 0xFF000000;
inline constexpr uint32_t kSheetPaper = 0xFFFFFFFF;
inline constexpr uint32_t kSheetOutside = 0xFFD0D0D0;  // in a cell, outside its glyph
inline constexpr uint32_t kSheetSeparator = 0xFF4070B0;
inline constexpr uint32_t kSheetLegendPaper = 0xFFFFF4C0;
inline constexpr uint32_t kSheetLegendText = 0xFF102050;

struct SheetCell {
  uint16_t code;
  uint8_t width;
  uint8_t heightCode;
  int x;  // the picture pixel of the cell's top-left corner
  int y;
};

// What a picture pixel of a sheet is.
struct SheetSpot {
  enum class Kind { kCell, kSeparator, kLegend, kLegendText, kUnused };
  Kind kind;
  int cell;        // the cell it is in or nearest to, -1 when there is none (kUnused)
  int column = 0;  // kCell: the pixel's column and row in its cell
  int row = 0;
};

// A sheet's grid: `columns` cells on each line, lines from the top.
class SheetLayout {
 public:
  // Requires: cellWidth 1..13, cellHeight 1..13, columns >= 1.
  SheetLayout(int cellWidth, int cellHeight, int columns, std::vector<SheetCell> cells);
  // The layout of `font`'s glyphs 0 .. glyphCount-1: cells of its widest width (3 at
  // least, the legend's digits) and tallest height, 16 on a line.
  // Requires: at least one glyph.
  static SheetLayout ofFont(const fontstore::Font& font);
  // The widest and the tallest picture a layout can give: 800 cells 13 pixels wide on one
  // line, or 13 tall each on a line of its own.
  static int largestWidth();
  static int largestHeight();

  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  int columns() const { return columns_; }
  const std::vector<SheetCell>& cells() const { return cells_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // What pixel (x, y) of the picture is. Requires: inside the picture.
  SheetSpot spotAt(int x, int y) const;
  // The colour every pixel outside the cells has, and the cells' pixels outside their
  // glyphs. Requires: spot.kind is not kCell, or the spot lies outside its glyph.
  static uint32_t colourOf(const SheetSpot& spot);
  // Where pixel (x, y) lies, for messages: "on a separator beside glyph 0x0041".
  std::string placeText(const SheetSpot& spot) const;

  // The layout chunk's text.
  std::string chunkText() const;

 private:
  int lineHeight() const;

  int cellWidth_;
  int cellHeight_;
  int columns_;
  std::vector<SheetCell> cells_;
  int width_ = 0;
  int height_ = 0;
};

// Ok when a sheet can hold `font`; a refusal for a font without glyphs or with a glyph
// whose height code gives no height.
io::Status checkSheet(const fontstore::Font& font);

// Writes `font`'s glyphs as a sheet to `file`, a palette PNG of its six colours (4 bits a
// pixel), with its layout chunk. Returns the first
// failed write, or libpng's refusal; refuses, writing nothing, what checkSheet refuses.
io::Status writeSheetPng(io::File& file, const fontstore::Font& font);

// Reads a sheet (the bytes of `fileName`) back into glyphs, in code order, each with the
// code, width and height code of its cell in the layout chunk. A pixel of a cell is ink
// when it is opaque and dark (luma below half), so a sheet repainted in other shades or
// rewritten as grey or a palette reads the same. Refuses: what is not a PNG, a picture
// without a layout chunk (io::Remedy::kSheetExport) or with one that is malformed (or
// longer than kMaxLayoutBytes) or does not match the picture's size; a code that an
// earlier cell has (with `fit` the first cell of a code is kept, the others left out, in
// one line); ink outside a glyph's width or height, naming the glyph (with `fit` the glyph
// is widened, up to its cell's width, or made taller, to 8 or 13 rows, to hold it); a
// pixel outside the cells that differs from the sheet as written, naming where (with
// `fit` such pixels are ignored, in one line). What `fit` would take is refused with
// io::Remedy::kFit.
io::Result<FittedGlyphs> readSheet(std::string_view bytes, const std::string& fileName, bool fit);

}  // namespace fontfile
