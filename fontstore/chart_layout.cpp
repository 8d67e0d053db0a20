#include "fontstore/chart_layout.h"

#include <algorithm>
#include <span>

namespace fontstore {
namespace {

constexpr int kLastPlacedColumn = 318;  // a glyph ending further right starts a new line

}  // namespace

ChartLayout layoutChart(const Font& font) {
  ChartLayout layout;
  const std::span<const Glyph> glyphs = glyphsInUse(font);
  layout.places.reserve(glyphs.size());
  int x = 0;
  int y = 0;
  for (const Glyph& g : glyphs) {
    const int h = glyphHeight(g);
    if (layout.lines.empty()) {
      layout.lines.push_back({0, 0});
    } else if (x + g.width > kLastPlacedColumn + 1) {
      x = 0;
      y += h;
      layout.lines.push_back({y, y});
    }
    ChartLayout::Line& line = layout.lines.back();
    line.bottom = std::max(line.bottom, y + h);
    layout.places.push_back({x, y, static_cast<int>(layout.lines.size()) - 1});
    x += g.width;
  }
  return layout;
}

int scrollToShow(const ChartLayout& layout, uint16_t selectedIndex, int scrollTop, int viewRows) {
  const ChartLayout::Line& line =
      layout.lines[static_cast<size_t>(layout.places[selectedIndex].line)];
  if (line.bottom > scrollTop + viewRows) scrollTop = line.bottom - viewRows;
  if (line.top < scrollTop) scrollTop = line.top;
  return scrollTop;
}

}  // namespace fontstore
