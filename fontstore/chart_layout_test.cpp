#include "fontstore/chart_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/test_fonts.h"

namespace fontstore {
namespace {

using testkit::exactFont;
using testkit::glyph;
using testkit::kHeight13;
using testkit::kHeight6;
using testkit::kHeight8;
using testkit::kNoHeight;

// n blank glyphs of code 0, width 8 and 8 rows: the chart places glyphs by their width
// and height alone.
std::vector<Glyph> glyphs(int n, uint8_t heightCode = kHeight8) {
  return std::vector<Glyph>(static_cast<size_t>(n), glyph(0, 8, heightCode));
}

TEST(ChartLayout, LinesBreakAfterColumn318AndAdvanceByTheirFirstGlyph) {
  // 38 glyphs of width 8 end at column 303; glyph 38 (width 15) ends at 318; glyph 39,
  // one column wide and six rows high, would stand at 319 and starts line 2 at row 6.
  std::vector<Glyph> g = glyphs(40);
  g[38].width = 15;
  g[39] = glyph(0, 1, kHeight6);
  const ChartLayout layout = layoutChart(exactFont(g));
  EXPECT_EQ(layout.places[38].x, 304);
  EXPECT_EQ(layout.places[38].y, 0);
  EXPECT_EQ(layout.places[39].x, 0);
  EXPECT_EQ(layout.places[39].y, 6);

  // The second line overlaps the first: it starts at row 6, above the first's bottom.
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.lines[0].top, 0);
  EXPECT_EQ(layout.lines[0].bottom, 8);
  EXPECT_EQ(layout.lines[1].top, 6);
  EXPECT_EQ(layout.lines[1].bottom, 12);
  EXPECT_EQ(layout.places[38].line, 0);
  EXPECT_EQ(layout.places[39].line, 1);
}

TEST(ChartLayout, LineBottomIsItsLowestGlyph) {
  // Three lines of 13-wide glyphs (24 to a line); a tall glyph in the middle of line 1
  // reaches further down than the one that begins it.
  std::vector<Glyph> g(50, glyph(0, 13, kHeight6));
  g[30].heightCode = kHeight13;
  const ChartLayout layout = layoutChart(exactFont(g));
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.places[23].line, 0);
  EXPECT_EQ(layout.places[24].line, 1);
  EXPECT_EQ(layout.places[24].x, 0);
  EXPECT_EQ(layout.lines[1].top, 6);
  EXPECT_EQ(layout.lines[1].bottom, 6 + 13);
  EXPECT_EQ(layout.lines[2].top, 12);  // advanced by its own first glyph, not the tallest
}

TEST(ChartLayout, GlyphWithoutRowsStartingALineMovesItDownByNothing) {
  std::vector<Glyph> g = glyphs(40);
  g[39] = glyph(0, 8, kNoHeight);
  const ChartLayout layout = layoutChart(exactFont(g));
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_EQ(layout.places[39].x, 0);
  EXPECT_EQ(layout.places[39].y, 0);
  EXPECT_EQ(layout.lines[1].bottom, 0);
}

TEST(ChartLayout, EmptyFontHasNoPlacesAndNoLines) {
  const ChartLayout layout = layoutChart(exactFont({}));
  EXPECT_TRUE(layout.places.empty());
  EXPECT_TRUE(layout.lines.empty());
}

TEST(ScrollToShow, MovesOnlyAsFarAsTheSelectedLineNeeds) {
  // 800 glyphs of 8 x 13: 39 to a line, line k from row 13 k to 13 k + 13.
  const ChartLayout layout = layoutChart(exactFont(glyphs(800, kHeight13)));
  ASSERT_EQ(layout.lines.size(), 21u);
  struct Case {
    const char* name;
    int selected;
    int scrollTop;
    int viewRows;
    int expected;
  };
  const Case cases[] = {
      {"in view", 39 * 5, 0, 200, 0},
      {"last line wholly in view stays", 39 * 14, 0, 200, 0},
      {"line cut at the bottom scrolls down to its bottom", 39 * 15, 0, 200, 208 - 200},
      {"the last line", 799, 0, 200, 273 - 200},
      {"line above the view scrolls up to its top", 39 * 2, 100, 200, 26},
      {"first line", 0, 73, 200, 0},
      {"view lower than the line shows its top", 39 * 3, 0, 5, 39},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrollToShow(layout, static_cast<uint16_t>(c.selected), c.scrollTop, c.viewRows),
              c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace fontstore
