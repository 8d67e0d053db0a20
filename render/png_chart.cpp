#include "render/png_chart.h"

#include <algorithm>
#include <array>
#include <string>

#include "charset/builtin_charset.h"
#include "fontstore/chart_layout.h"
#include "image/png_file.h"
#include "render/picture_size.h"

namespace render {

using fontstore::Glyph;

namespace {

constexpr uint8_t kInk = 1;
constexpr uint8_t kText = 2;
constexpr uint8_t kGrid = 3;
constexpr int kLabelLines = 2;  // the code, the width
constexpr int kGridScale = 4;   // the smallest scale with a grid
constexpr int kMargin = 4;
constexpr int kCharWidth = 8;

int labelScale(int scale) { return std::max(1, scale / 4); }
int gapOf(int scale) { return std::max(4, scale); }
int labelHeight(int scale) { return kLabelLines * charset::kCharsetRows * labelScale(scale); }

// Appended, as GCC 12 warns (-Wrestrict) on "w" + std::to_string(...), wrongly.
std::string widthLabel(const Glyph& g) {
  std::string label(1, 'w');
  label += std::to_string(g.width);
  return label;
}

int cellWidth(const Glyph& g, int scale) {
  const auto longest = std::max(fontstore::shortCodeDigits(g.code).size(), widthLabel(g).size());
  const int label = static_cast<int>(longest) * kCharWidth * labelScale(scale);
  return std::max(g.width * scale + 2, label);
}

// Sets row[x] .. row[x + w - 1], as far as they lie in the row, to `colour`.
void fillSpan(std::span<uint8_t> row, int x, int w, uint8_t colour) {
  const int begin = std::max(x, 0);
  const int end = std::min(x + w, static_cast<int>(row.size()));
  if (begin < end) std::fill(row.begin() + begin, row.begin() + end, colour);
}

// Row `r` (0..15) of `text` in the built-in character set, each pixel `scale` wide.
void drawTextRow(std::span<uint8_t> row, const std::string& text, int x, int r, int scale) {
  const auto& shapes = charset::builtinCharset();
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<uint8_t>(text[k]);
    const uint8_t bits = shapes[static_cast<size_t>(c * charset::kCharsetRows + r)];
    for (int col = 0; col < kCharWidth; ++col) {
      if (bits & (0x80 >> col))
        fillSpan(row, x + (static_cast<int>(k) * kCharWidth + col) * scale, scale, kText);
    }
  }
}

}  // namespace

Chart::Chart(std::vector<Line> lines, int scale) : lines_(std::move(lines)), scale_(scale) {
  // In 64 bits, as a chart too large to write is refused by its size; the places of
  // such a chart are never drawn.
  const int gap = gapOf(scale);
  width_ = 2 * kMargin;
  int64_t y = kMargin;
  for (Line& line : lines_) {
    line.firstPlace = places_.size();
    line.top = static_cast<int>(y);
    int64_t x = kMargin;
    for (const Glyph* g : line.glyphs) {
      places_.push_back({static_cast<int>(x + 1), static_cast<int>(y + 1)});
      x += cellWidth(*g, scale) + gap;
      line.framed = std::max(line.framed, fontstore::glyphHeight(*g) * scale + 2);
    }
    width_ = std::max(width_, x - gap + kMargin);
    y += line.framed + 2 + labelHeight(scale) + gap;
  }
  height_ = lines_.empty() ? 2 * kMargin : y - gap + kMargin;
}

Chart Chart::ofFont(const fontstore::Font& font, int scale) {
  const fontstore::ChartLayout layout = fontstore::layoutChart(font);
  std::vector<Line> lines(layout.lines.size());
  for (size_t i = 0; i < layout.places.size(); ++i)
    lines[static_cast<size_t>(layout.places[i].line)].glyphs.push_back(&font.glyphs[i]);
  return Chart(std::move(lines), scale);
}

Chart Chart::ofGlyph(const Glyph& glyph, int scale) {
  std::vector<Line> lines(1);
  lines[0].glyphs.push_back(&glyph);
  return Chart(std::move(lines), scale);
}

// The glyph's frame, its enlarged pixels inside it and its code under the line's
// tallest frame; the cells of a line and the lines do not overlap.
void Chart::drawGlyphRow(const Glyph& g, ChartPlace p, int framed, int y,
                         std::span<uint8_t> row) const {
  const int w = g.width * scale_;
  const int h = fontstore::glyphHeight(g) * scale_;
  if (y == p.y - 1 || y == p.y + h) {
    fillSpan(row, p.x - 1, w + 2, kText);
  } else if (y >= p.y && y < p.y + h) {
    fillSpan(row, p.x - 1, 1, kText);
    fillSpan(row, p.x + w, 1, kText);
    drawPixelRow(g, p, y, row);
  }
  const int labelTop = p.y - 1 + framed + 2;
  if (y >= labelTop && y < labelTop + labelHeight(scale_)) {
    const int ls = labelScale(scale_);
    const int r = (y - labelTop) / ls;
    if (r < charset::kCharsetRows) {
      drawTextRow(row, fontstore::shortCodeDigits(g.code), p.x - 1, r, ls);
    } else {
      drawTextRow(row, widthLabel(g), p.x - 1, r - charset::kCharsetRows, ls);
    }
  }
}

// Row `y` of the glyph's enlarged pixels: ink, or paper with its grid line.
void Chart::drawPixelRow(const Glyph& g, ChartPlace p, int y, std::span<uint8_t> row) const {
  const int r = (y - p.y) / scale_;
  const bool grid = scale_ >= kGridScale;
  const bool gridRow = grid && r > 0 && (y - p.y) % scale_ == 0;
  for (int c = 0; c < g.width; ++c) {
    const int x = p.x + c * scale_;
    if (fontstore::pixel(g, c, r)) {
      fillSpan(row, x, scale_, kInk);
    } else if (gridRow) {
      fillSpan(row, x, scale_, kGrid);
    } else if (grid && c > 0) {
      fillSpan(row, x, 1, kGrid);
    }
  }
}

void Chart::drawRow(int y, std::span<uint8_t> row) const {
  std::fill(row.begin(), row.end(), uint8_t{0});
  for (const Line& line : lines_) {
    if (y < line.top || y >= line.top + line.framed + 2 + labelHeight(scale_)) continue;
    for (size_t k = 0; k < line.glyphs.size(); ++k)
      drawGlyphRow(*line.glyphs[k], places_[line.firstPlace + k], line.framed, y, row);
    return;
  }
}

io::Status checkChartSize(const Chart& chart) {
  return checkPictureSize(chart.width(), chart.height(), std::nullopt);
}

io::Status writeChartPng(io::File& file, const Chart& chart, const ChartColours& colours) {
  FB_RETURN_IF_ERROR(checkChartSize(chart), "");
  auto rgb32 = [](const std::array<uint8_t, 3>& c) {
    return image::rgb32FromDac(c[0], c[1], c[2]);
  };
  const std::array<uint32_t, 4> palette = {rgb32(colours.background), rgb32(colours.ink),
                                           rgb32(colours.text), rgb32(colours.grid)};
  return image::writePalettePng(file, static_cast<int>(chart.width()),
                                static_cast<int>(chart.height()), palette,
                                [&](int y, std::span<uint8_t> row) { chart.drawRow(y, row); });
}

}  // namespace render
