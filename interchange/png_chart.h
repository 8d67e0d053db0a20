// PNG charts for `fontblock-tool export --format png`: every glyph of a font, enlarged,
// in the lines the glyph picker shows (the same glyphs on each line, in the same order),
// each glyph framed and with its code in hexadecimal under it, written with the
// built-in character set, in the three colours the caller gives (the tool gives the
// program's own, so a chart looks like the screen).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fontstore/font_store.h"

namespace interchange {

// A picture in palette indices 0 (background), 1 (set pixels) and 2 (frames, codes).
struct ChartImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height, row by row
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Where glyph i's enlarged pixel (0, 0) lies in the chart; its frame is one pixel
// outside, its code under the frame.
struct ChartPlace {
  int x;
  int y;
};

// The places of the glyphs of `font` at `scale` (>= 1) pixels per glyph pixel: a line
// for each of the picker's lines, cells wide enough for the glyph and its code, lines
// one below the other without overlap.
std::vector<ChartPlace> chartPlaces(const fontstore::Font& font, int scale);

ChartImage drawFontChart(const fontstore::Font& font, int scale);
// One glyph, framed, with its code.
ChartImage drawGlyphChart(const fontstore::Glyph& glyph, int scale);

// The colours of a chart's palette indices 0, 1 and 2: red, green, blue on the DAC's
// 0..63 scale each.
struct ChartColours {
  std::array<uint8_t, 3> background;
  std::array<uint8_t, 3> ink;
  std::array<uint8_t, 3> text;
};

// Writes `image` as an RGB PNG in `colours`. Returns an empty string, or what went
// wrong.
std::string writeChartPng(const std::string& path, const ChartImage& image,
                          const ChartColours& colours);

}  // namespace interchange
