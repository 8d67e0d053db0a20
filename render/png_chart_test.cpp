#include "render/png_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "display/colours.h"
#include "fontstore/chart_layout.h"
#include "image/png_file.h"
#include "image/png_read.h"
#include "testkit/memory_file_system.h"
#include "testkit/test_directory.h"
#include "testkit/test_fonts.h"

namespace render {
namespace {

using fontstore::Font;
using fontstore::Glyph;

// `count` glyphs of width `width` and 13 rows, codes from 0x20, each with its top-left
// pixel and its bottom-right pixel set.
Font font(int count, uint8_t width) {
  std::vector<Glyph> glyphs;
  for (int i = 0; i < count; ++i) {
    glyphs.push_back(testkit::glyph(static_cast<uint16_t>(0x20 + i), width, 169, {1}));
    glyphs.back().rows[12] = static_cast<uint16_t>(1u << (width - 1));
  }
  return testkit::fontOf(glyphs);
}

// The whole picture of a chart, drawn row by row as the PNG writer asks for it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Picture picture(const Chart& chart) {
  Picture p{static_cast<int>(chart.width()), static_cast<int>(chart.height()),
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

TEST(PngChart, GridFromScaleFourAndTheWidthUnderTheCode) {
  // Glyph pixel (0, 0) is set, (1, 0), (0, 1) and (1, 1) are clear.
  const Font f = font(1, 5);
  for (int scale : {3, 4, 8}) {
    const Chart chart = Chart::ofGlyph(f.glyphs[0], scale);
    const Picture image = picture(chart);
    const ChartPlace p = chart.places()[0];
    int grid = 0;
    for (uint8_t v : image.pixels) grid += v == 3;
    if (scale < 4) {
      EXPECT_EQ(grid, 0) << scale;
    } else {
      for (int d = 0; d < scale * scale; ++d)  // ink is solid
        EXPECT_EQ(image.at(p.x + d % scale, p.y + d / scale), 1) << scale;
      EXPECT_EQ(image.at(p.x + scale, p.y + 1), 3) << scale;      // left edge of (1, 0)
      EXPECT_EQ(image.at(p.x + scale + 1, p.y + 1), 0) << scale;  // inside (1, 0)
      EXPECT_EQ(image.at(p.x + 1, p.y + scale), 3) << scale;      // top edge of (0, 1)
      EXPECT_EQ(image.at(p.x + 1, p.y + scale + 1), 0) << scale;  // inside (0, 1)
      EXPECT_EQ(image.at(p.x - 1, p.y + scale), 2) << scale;      // the frame has no grid
    }
  }
  // The width in decimal on the line under the code: "w5" and "w13" differ there only.
  const Font wide = font(1, 13);
  const int scale = 4;
  const Chart chart = Chart::ofGlyph(f.glyphs[0], scale);
  const Picture five = picture(chart);
  const Picture thirteen = picture(Chart::ofGlyph(wide.glyphs[0], scale));
  const ChartPlace p = chart.places()[0];    // the same place in both
  const int codeTop = p.y + 13 * scale + 3;  // under the frame and a blank row
  auto textIn = [&p](const Picture& image, int top) {
    std::vector<uint8_t> text;
    for (int y = top; y < top + 16; ++y)
      for (int x = p.x - 1; x < p.x - 1 + 3 * 8; ++x) text.push_back(image.at(x, y) == 2);
    return text;
  };
  EXPECT_EQ(textIn(five, codeTop), textIn(thirteen, codeTop));  // both 0x20
  EXPECT_NE(textIn(five, codeTop + 16), textIn(thirteen, codeTop + 16));
  int widthText = 0;
  for (uint8_t v : textIn(five, codeTop + 16)) widthText += v;
  EXPECT_GT(widthText, 10);
}

// WCAG 2's contrast ratio of two colours: (L1 + 0.05) / (L2 + 0.05), L the relative
// luminance of sRGB components linearised.
double luminance(uint32_t rgb) {
  auto linear = [](uint32_t c8) {
    const double c = c8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
         0.0722 * linear(rgb & 0xFF);
}

double contrast(const std::array<uint8_t, 3>& a, const std::array<uint8_t, 3>& b) {
  const double la = luminance(image::rgb32FromDac(a[0], a[1], a[2]));
  const double lb = luminance(image::rgb32FromDac(b[0], b[1], b[2]));
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(PngChartColours, InkAndTextOnPaperReachFourAndAHalfToOne) {
  const ChartColours& c = kReadableChartColours;
  EXPECT_GE(contrast(c.ink, c.background), 4.5);
  EXPECT_GE(contrast(c.text, c.background), 4.5);
  EXPECT_GE(contrast(c.ink, c.grid), 4.5);         // ink beside a grid line
  EXPECT_LT(contrast(c.grid, c.background), 1.5);  // the grid is faint
  // The formula itself: black on white is 21:1, the screen's ink on its background less
  // than 4.5:1 (why the chart does not take the screen's colours).
  EXPECT_NEAR(contrast({0, 0, 0}, {63, 63, 63}), 21.0, 1e-9);
  EXPECT_LT(contrast(display::kInkDac, display::kBackgroundDac), 4.5);
}

using PngChartFile = testkit::TestDirectory;

TEST_F(PngChartFile, WritesThePaletteColours) {
  const Font f = font(1, 4);
  const Chart chart = Chart::ofGlyph(f.glyphs[0], 2);
  const std::string path = this->path("chart.png");
  const ChartColours colours{display::kBackgroundDac, display::kInkDac, display::kTextDac,
                             display::kTextDac};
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

// A chart of glyphs, grid, frames and codes is a palette of 2 bits a pixel whose colours
// are those of the RGB picture the writer wrote before.
TEST(PngChart, WritesTwoBitsAPixelInTheSameColours) {
  const Font f = font(30, 13);
  const Chart chart = Chart::ofFont(f, 4);
  testkit::MemoryFileSystem files;
  auto file = files.create("chart.png");
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(writeChartPng(**file, chart, kReadableChartColours).ok());
  const std::vector<uint8_t>& written = files.bytes("chart.png");
  ASSERT_GT(written.size(), 26u);
  EXPECT_EQ(written[24], 2) << "bits a pixel";
  EXPECT_EQ(written[25], 3) << "a palette";
  const ChartColours& c = kReadableChartColours;
  const std::array<uint32_t, 4> colours = {
      image::rgb32FromDac(c.background[0], c.background[1], c.background[2]),
      image::rgb32FromDac(c.ink[0], c.ink[1], c.ink[2]),
      image::rgb32FromDac(c.text[0], c.text[1], c.text[2]),
      image::rgb32FromDac(c.grid[0], c.grid[1], c.grid[2])};
  const Picture indices = picture(chart);
  std::string rgb;
  const io::Status s = image::writePng(
      [&rgb](std::span<const uint8_t> b) {
        rgb.append(reinterpret_cast<const char*>(b.data()), b.size());
        return io::Status();
      },
      indices.width, indices.height,
      [&](int y, std::span<uint32_t> row) {
        for (int x = 0; x < indices.width; ++x)
          row[static_cast<size_t>(x)] = colours[indices.at(x, y)];
      });
  ASSERT_TRUE(s.ok());
  auto now = image::readPng(std::string(written.begin(), written.end()), "chart.png");
  auto before = image::readPng(rgb, "rgb.png");
  ASSERT_TRUE(now.ok() && before.ok());
  EXPECT_EQ(now->width, before->width);
  EXPECT_EQ(now->height, before->height);
  EXPECT_EQ(now->pixels, before->pixels);
  for (uint32_t colour : colours)
    EXPECT_NE(std::count(now->pixels.begin(), now->pixels.end(), colour), 0) << colour;
}

// A dump may give glyphs up to 255 columns: 800 of them at scale 64 stand each on a
// line of its own, more rows than a PNG picture may have. Such a chart is refused by its
// size, before a byte is written; the one glyph alone is written.
TEST_F(PngChartFile, RefusesAChartLargerThanAPictureMayBe) {
  std::vector<fontstore::Glyph> glyphs;
  glyphs.reserve(fontstore::kMaxGlyphs);
  for (int i = 0; i < fontstore::kMaxGlyphs; ++i)
    glyphs.push_back(testkit::glyph(static_cast<uint16_t>(i), 255, 169));
  const Font wide = testkit::fontOf(glyphs);
  const Chart chart = Chart::ofFont(wide, 64);
  EXPECT_GT(chart.height(), 1000000);
  const std::string expected = "A picture of " + std::to_string(chart.width()) + " x " +
                               std::to_string(chart.height()) +
                               " pixels is too large to write (at most 1000000 a side); nothing "
                               "written";
  EXPECT_EQ(checkChartSize(chart).report(), expected);
  auto file = fs_.create(path("wide.png"));
  ASSERT_TRUE(file.ok());
  const io::Status s = writeChartPng(**file, chart, kReadableChartColours);
  EXPECT_TRUE(s.isRefused());
  EXPECT_EQ(s.report(), expected);
  EXPECT_EQ(*(*file)->size(), 0);
  EXPECT_TRUE(checkChartSize(Chart::ofGlyph(wide.glyphs[0], 64)).ok());
}

}  // namespace
}  // namespace render
