#include "interchange/png_chart.h"

#include <algorithm>
#include <array>

#include "charset/builtin_charset.h"
#include "fontstore/chart_layout.h"
#include "image/png_file.h"

namespace interchange {

using fontstore::Glyph;

namespace {

constexpr uint8_t kInk = 1;
constexpr uint8_t kText = 2;
constexpr int kMargin = 4;
constexpr int kCharWidth = 8;

using Lines = std::vector<std::vector<const Glyph*>>;

int labelScale(int scale) { return std::max(1, scale / 4); }
int gapOf(int scale) { return std::max(4, scale); }

int cellWidth(const Glyph& g, int scale) {
  const int digits = static_cast<int>(fontstore::shortCodeDigits(g.code).size());
  const int label = digits * kCharWidth * labelScale(scale);
  return std::max(g.width * scale + 2, label);
}

// Places every glyph of `lines` and gives the picture's size.
std::vector<ChartPlace> place(const Lines& lines, int scale, int& width, int& height) {
  std::vector<ChartPlace> places;
  const int gap = gapOf(scale);
  const int labelHeight = charset::kCharsetRows * labelScale(scale);
  width = 2 * kMargin;
  int y = kMargin;
  for (const auto& line : lines) {
    int x = kMargin;
    int framed = 2;
    for (const Glyph* g : line) {
      places.push_back({x + 1, y + 1});
      x += cellWidth(*g, scale) + gap;
      framed = std::max(framed, fontstore::glyphHeight(*g) * scale + 2);
    }
    width = std::max(width, x - gap + kMargin);
    y += framed + 2 + labelHeight + gap;
  }
  height = lines.empty() ? 2 * kMargin : y - gap + kMargin;
  return places;
}

Lines pickerLines(const fontstore::Font& font) {
  const fontstore::ChartLayout layout = fontstore::layoutChart(font);
  Lines lines(layout.lines.size());
  for (size_t i = 0; i < layout.places.size(); ++i) {
    lines[static_cast<size_t>(layout.places[i].line)].push_back(&font.glyphs[i]);
  }
  return lines;
}

void fill(ChartImage& image, int x, int y, int w, int h, uint8_t colour) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, image.height); ++yy) {
    for (int xx = std::max(x, 0); xx < std::min(x + w, image.width); ++xx) {
      image.pixels[static_cast<size_t>(yy * image.width + xx)] = colour;
    }
  }
}

void drawText(ChartImage& image, const std::string& text, int x, int y, int scale) {
  const auto& shapes = charset::builtinCharset();
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<uint8_t>(text[k]);
    for (int r = 0; r < charset::kCharsetRows; ++r) {
      const uint8_t bits = shapes[static_cast<size_t>(c * charset::kCharsetRows + r)];
      for (int col = 0; col < kCharWidth; ++col) {
        if (bits & (0x80 >> col)) {
          fill(image, x + (static_cast<int>(k) * kCharWidth + col) * scale, y + r * scale, scale,
               scale, kText);
        }
      }
    }
  }
}

ChartImage draw(const Lines& lines, int scale) {
  ChartImage image;
  const std::vector<ChartPlace> places = place(lines, scale, image.width, image.height);
  image.pixels.assign(static_cast<size_t>(image.width * image.height), 0);
  size_t i = 0;
  for (const auto& line : lines) {
    int framed = 2;
    for (const Glyph* g : line) framed = std::max(framed, fontstore::glyphHeight(*g) * scale + 2);
    for (const Glyph* g : line) {
      const ChartPlace p = places[i++];
      const int w = g->width * scale;
      const int h = fontstore::glyphHeight(*g) * scale;
      fill(image, p.x - 1, p.y - 1, w + 2, h + 2, kText);
      fill(image, p.x, p.y, w, h, 0);
      for (int r = 0; r < fontstore::glyphHeight(*g); ++r) {
        for (int c = 0; c < g->width; ++c) {
          if (fontstore::pixel(*g, c, r))
            fill(image, p.x + c * scale, p.y + r * scale, scale, scale, kInk);
        }
      }
      drawText(image, fontstore::shortCodeDigits(g->code), p.x - 1, p.y - 1 + framed + 2,
               labelScale(scale));
    }
  }
  return image;
}

}  // namespace

std::vector<ChartPlace> chartPlaces(const fontstore::Font& font, int scale) {
  int width = 0, height = 0;
  return place(pickerLines(font), scale, width, height);
}

ChartImage drawFontChart(const fontstore::Font& font, int scale) {
  return draw(pickerLines(font), scale);
}

ChartImage drawGlyphChart(const Glyph& glyph, int scale) { return draw({{&glyph}}, scale); }

std::string writeChartPng(const std::string& path, const ChartImage& image,
                          const ChartColours& colours) {
  auto rgb32 = [](const std::array<uint8_t, 3>& c) {
    return image::rgb32FromDac(c[0], c[1], c[2]);
  };
  const std::array<uint32_t, 3> palette = {rgb32(colours.background), rgb32(colours.ink),
                                           rgb32(colours.text)};
  std::vector<uint32_t> rgb(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), rgb.begin(),
                 [&](uint8_t index) { return palette[index]; });
  return image::writePng(path, image.width, image.height, rgb);
}

}  // namespace interchange
