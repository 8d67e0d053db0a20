#include "interchange/png_chart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "display/colours.h"
#include "fontstore/chart_layout.h"
#include "image/png_file.h"
#include "io/test_directory.h"

namespace interchange {
namespace {

using fontstore::Font;
using fontstore::Glyph;

// `count` glyphs of width `width` and 13 rows, codes from 0x20, each with its top-left
// pixel and its bottom-right pixel set.
Font font(int count, uint8_t width) {
  Font f;
  f.glyphs.assign(fontstore::kMaxGlyphs, Glyph{});
  for (int i = 0; i < count; ++i) {
    Glyph& g = f.glyphs[static_cast<size_t>(i)];
    g.code = static_cast<uint16_t>(0x20 + i);
    g.width = width;
    g.heightCode = 169;
    g.rows[0] = 1;
    g.rows[12] = static_cast<uint16_t>(1u << (width - 1));
  }
  f.glyphCount = static_cast<uint16_t>(count);
  return f;
}

// The whole picture of a chart, drawn row by row as the PNG writer asks for it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Picture picture(const Chart& chart) {
  Picture p{chart.width(), chart.height(),
            std::vector<uint8_t>(static_cast<size_t>(chart.width() * chart.height()), 9)};
  for (int y = 0; y < p.height; ++y) {
    chart.drawRow(y, std::span<uint8_t>(p.pixels).subspan(static_cast<size_t>(y * p.width),
                                                          static_cast<size_t>(p.width)));
  }
  return p;
}

TEST(PngChart, KeepsThePickersLines) {
  // 13-wide glyphs: the picker puts 24 on a line (24 x 13 = 312 <= 319), so 30 make two.
  const Font f = font(30, 13);
  const fontstore::ChartLayout picker = fontstore::layoutChart(f);
  ASSERT_EQ(picker.lines.size(), 2u);
  const std::vector<ChartPlace> places = Chart::ofFont(f, 4).places();
  ASSERT_EQ(places.size(), 30u);
  for (size_t i = 1; i < places.size(); ++i) {
    const bool sameLine = picker.places[i].line == picker.places[i - 1].line;
    if (sameLine) {
      EXPECT_EQ(places[i].y, places[i - 1].y) << i;
      EXPECT_GE(places[i].x, places[i - 1].x + 13 * 4 + 2) << i;  // no overlap, frames included
    } else {
      EXPECT_GE(places[i].y, places[i - 1].y + 13 * 4 + 2 + 16)
          << i;  // below the glyphs and their codes
      EXPECT_EQ(places[i].x, places[0].x) << i;
    }
  }
}

TEST(PngChart, DrawsGlyphsEnlargedFramedAndWithTheirCode) {
  const Font f = font(3, 5);
  const int scale = 3;
  const Chart chart = Chart::ofFont(f, scale);
  const Picture image = picture(chart);
  const std::vector<ChartPlace>& places = chart.places();
  for (const ChartPlace& p : places) {
    // Pixel (0, 0) and (4, 12), each a 3 x 3 block; (1, 0) clear.
    for (int d = 0; d < scale * scale; ++d) {
      EXPECT_EQ(image.at(p.x + d % scale, p.y + d / scale), 1);
      EXPECT_EQ(image.at(p.x + 4 * scale + d % scale, p.y + 12 * scale + d / scale), 1);
    }
    EXPECT_EQ(image.at(p.x + scale, p.y), 0);
    EXPECT_EQ(image.at(p.x - 1, p.y + 5), 2);           // frame, left
    EXPECT_EQ(image.at(p.x + 5 * scale, p.y + 5), 2);   // frame, right
    EXPECT_EQ(image.at(p.x + 2, p.y + 13 * scale), 2);  // frame, bottom
    int text = 0;                                       // the code, under the frame
    for (int y = p.y + 13 * scale + 2; y < p.y + 13 * scale + 2 + 16; ++y) {
      for (int x = p.x; x < p.x + 16; ++x) text += image.at(x, y) == 2;
    }
    EXPECT_GT(text, 10);
  }
  EXPECT_EQ(image.at(0, 0), 0);
}

using PngChartFile = io::TestDirectory;

TEST_F(PngChartFile, WritesThePaletteColours) {
  const Font f = font(1, 4);
  const Chart chart = Chart::ofGlyph(f.glyphs[0], 2);
  const std::string path = this->path("chart.png");
  const ChartColours colours{display::kBackgroundDac, display::kInkDac, display::kTextDac};
  auto file = fs_.create(path);
  ASSERT_TRUE(file.ok());
  io::Status s = writeChartPng(**file, chart, colours);
  ASSERT_TRUE(s.ok()) << s.report();
  ASSERT_TRUE((*file)->close().ok());
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  ASSERT_EQ(image::readPng(path, width, height, rgb), "");
  ASSERT_EQ(width, chart.width());
  ASSERT_EQ(height, chart.height());
  const ChartPlace p = chart.places()[0];
  auto at = [&](int x, int y) { return rgb[static_cast<size_t>(y * width + x)]; };
  EXPECT_EQ(at(0, 0), 0xFF3C503Cu);          // (15, 20, 15)
  EXPECT_EQ(at(p.x, p.y), 0xFF000000u);      // ink
  EXPECT_EQ(at(p.x - 1, p.y), 0xFF00AA00u);  // (0, 42, 0)
}

}  // namespace
}  // namespace interchange
