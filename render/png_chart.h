// PNG charts for `fontblock-tool export --format png`: every glyph of a font, enlarged,
// in the lines the glyph picker shows (the same glyphs on each line, in the same order),
// each glyph framed, with its code in hexadecimal and its width ("w7") under it, written
// with the built-in character set, in the colours the caller gives (the tool gives
// kReadableChartColours). From a scale of 4 on, a faint grid line separates the
// enlarged pixels of paper, so that pixels can be counted.
//
// A chart is drawn one row at a time from its layout: a font of 800 wide glyphs at
// --scale 64 is a picture of gigabytes, which is never held whole.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace render {

// Where glyph i's enlarged pixel (0, 0) lies in the chart; its frame is one pixel
// outside, its code under the frame.
struct ChartPlace {
  int x;
  int y;
};

// A chart's layout and size. It points at the glyphs it was made from, which must
// outlive it.
class Chart {
 public:
  // The glyphs of `font` at `scale` (>= 1) pixels per glyph pixel: a line for each of
  // the picker's lines, cells wide enough for the glyph and its code, lines one below
  // the other without overlap.
  static Chart ofFont(const fontstore::Font& font, int scale);
  // One glyph, framed, with its code.
  static Chart ofGlyph(const fontstore::Glyph& glyph, int scale);

  // The size in pixels, in 64 bits: a glyph of a dump file may be up to 255 wide, so a
  // chart can be larger than a PNG picture may be (checkChartSize).
  int64_t width() const { return width_; }
  int64_t height() const { return height_; }
  // The places of the glyphs, in the font's order.
  const std::vector<ChartPlace>& places() const { return places_; }

  // Draws row `y` (0 <= y < height()) into `row` (width() entries) in palette indices:
  // 0 background, 1 set pixels, 2 frames, codes and widths, 3 the grid (the first row
  // and column of each clear enlarged pixel but a glyph's first, at scales of 4 on).
  void drawRow(int y, std::span<uint8_t> row) const;

 private:
  struct Line {
    std::vector<const fontstore::Glyph*> glyphs;
    size_t firstPlace = 0;  // index in places_ of the line's first glyph
    int top = 0;            // the row of the frames' top edge
    int framed = 2;         // the tallest frame's height
  };
  Chart(std::vector<Line> lines, int scale);
  void drawGlyphRow(const fontstore::Glyph& glyph, ChartPlace place, int framed, int y,
                    std::span<uint8_t> row) const;
  void drawPixelRow(const fontstore::Glyph& glyph, ChartPlace place, int y,
                    std::span<uint8_t> row) const;

  std::vector<Line> lines_;
  std::vector<ChartPlace> places_;
  int scale_ = 1;
  int64_t width_ = 0;
  int64_t height_ = 0;
};

// The colours of a chart's palette indices 0, 1, 2 and 3: red, green, blue on the DAC's
// 0..63 scale each.
struct ChartColours {
  std::array<uint8_t, 3> background;
  std::array<uint8_t, 3> ink;
  std::array<uint8_t, 3> text;
  std::array<uint8_t, 3> grid;
};

// Colours for a chart to read and print: black ink and dark green text on a pale green
// paper, each at a contrast of at least 4.5:1 with the paper (WCAG's relative
// luminance), and a grid just darker than the paper. The program's own colours on the
// screen are darker and softer (display/colours.h).
inline constexpr ChartColours kReadableChartColours = {
    {56, 63, 56},  // paper: 226, 255, 226
    {0, 0, 0},     // ink
    {0, 26, 0},    // text: 0, 105, 0
    {48, 56, 48},  // grid: 194, 226, 194
};

// Ok when `chart` is small enough to be written: at most kMaxPictureSide pixels each way
// (render/picture_size.h; drawn a row at a time, a chart has no limit of pixels in all);
// otherwise the refusal naming its size.
io::Status checkChartSize(const Chart& chart);

// Writes `chart` as a palette PNG of `colours` (2 bits a pixel) to `file`, one row at a
// time. Returns the refusal of checkChartSize with nothing written, the first failed
// write, or libpng's refusal.
io::Status writeChartPng(io::File& file, const Chart& chart, const ChartColours& colours);

}  // namespace render
