// The glyph chart's layout: every glyph of a font at natural size, packed in lines from
// the top left. The glyph picker draws it on the screen and the PNG chart export keeps
// its lines and order, so both call these pure functions.
#pragma once

#include <cstdint>
#include <vector>

#include "fontstore/font_store.h"

namespace fontstore {

// Where every glyph of a font stands in the chart, in chart rows (row 0 is the top of
// the chart, which is frame row 0 until the chart scrolls).
struct ChartLayout {
  struct Place {
    int x;
    int y;
    int line;  // index into lines
  };
  struct Line {
    int top;     // y of the glyph that begins the line
    int bottom;  // one past the lowest row of any glyph of the line
  };
  std::vector<Place> places;  // one per glyph, in glyph order
  std::vector<Line> lines;
};

// Packs the glyphs in use (glyphsInUse) in order: a glyph that would end right of column 318
// begins a new line at x = 0, lowered by its own height (not the tallest of the line
// before, so lines can overlap).
ChartLayout layoutChart(const Font& font);

// The chart row shown at the top of a view `viewRows` high after the highlight moved to
// `selectedIndex`: `scrollTop` itself while that glyph's line is wholly in view,
// otherwise the nearest value that brings it into view. Requires: selectedIndex < the
// font's glyphCount.
int scrollToShow(const ChartLayout& layout, uint16_t selectedIndex, int scrollTop, int viewRows);

}  // namespace fontstore
