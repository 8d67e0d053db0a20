#include "screens/glyph_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screens/screens.h"
#include "screens/test_screen.h"
#include "testkit/test_fonts.h"

namespace screens {
namespace {

using fontstore::Glyph;
using testing::TestScreen;
using testkit::filledGlyph;
using testkit::kHeight13;
using testkit::kHeight6;
using testkit::kHeight8;

// n glyphs eight columns wide with their left half set; glyph i has code 0x1000 + i.
std::vector<Glyph> chartFont(int n, uint8_t heightCode = kHeight8) {
  std::vector<Glyph> glyphs;
  glyphs.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    glyphs.push_back(filledGlyph(static_cast<uint16_t>(0x1000 + i), 8, heightCode, 0x0F));
  return glyphs;
}

// Runs the picker on font 0 with `bytes` queued (each in a step of its own) and then Enter.
uint16_t pick(TestScreen& s, const std::vector<uint8_t>& bytes, uint8_t last = 13) {
  for (uint8_t b : bytes) s.keys({b});
  s.keys({last});
  uint16_t result = 0;
  EXPECT_EQ(s.machine.run([&] { result = pickGlyph(s.ctx, 0); }), 0);
  return result;
}

TEST(GlyphPicker, OpensWithGlyph0HighlightedAtTheTopLeft) {
  TestScreen s;
  s.setFont(0, "F", chartFont(3));
  EXPECT_EQ(pick(s, {}), 0x1000);
  EXPECT_EQ(s.lastKey, 13);
  EXPECT_EQ(s.framesPresented(), 1);
  EXPECT_EQ(s.shown(0, 0), 1);
  EXPECT_EQ(s.shown(4, 0), 2);   // clear pixel of the highlighted glyph
  EXPECT_EQ(s.shown(12, 7), 0);  // clear pixel of glyph 1
  EXPECT_EQ(s.shown(8, 7), 1);
}

TEST(GlyphPicker, SelectionMovesWithinItsLimits) {
  struct Case {
    const char* name;
    int n;
    std::vector<uint8_t> keys;
    int want;
  };
  const Case cases[] = {
      {"Up from 21 goes to 1", 41, {0, 0x50, 0, 0x4D, 0, 0x48}, 1},
      {"Up from 20 stays", 41, {0, 0x50, 0, 0x48}, 20},
      {"Up from 19 stays", 41, {0, 0x50, 0, 0x4B, 0, 0x48}, 19},
      {"Down from 20 stays with n = 41", 41, {0, 0x50, 0, 0x50}, 20},
      {"Down from 19 goes to 39", 41, {0, 0x50, 0, 0x4B, 0, 0x50}, 39},
      {"Right stops at the last glyph", 41, {0, 0x50, 0, 0x4B, 0, 0x50, 0, 0x4D, 0, 0x4D}, 40},
      {"Left stops at glyph 0", 41, {0, 0x4B}, 0},
      {"Down never moves with 21 glyphs", 21, {0, 0x50}, 0},
      {"Down moves with 22 glyphs", 22, {0, 0x50}, 20},
      {"H K M P act as the arrows", 41, {'P', 'K', 'P', 'M', 'H'}, 20},
      {"lower case does nothing", 41, {'p', 'm', 'h', 'k'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen s;
    s.setFont(0, "F", chartFont(c.n));
    EXPECT_EQ(pick(s, c.keys), 0x1000 + c.want);
    EXPECT_EQ(s.lastKey, 13);
    // One picture at the start and one after every byte but Enter, the 0s included.
    EXPECT_EQ(s.framesPresented(), 1 + static_cast<int>(c.keys.size()));
    EXPECT_EQ(s.shown(0, 0), 1);  // a chart that fits never moves
  }
}

TEST(GlyphPicker, EscapeReturnsMinusOneAndLeaves27) {
  TestScreen s;
  s.setFont(0, "F", chartFont(5));
  EXPECT_EQ(pick(s, {'M'}, 27), kPickCancelled);
  EXPECT_EQ(s.lastKey, 27);
}

TEST(GlyphPicker, HighlightMovesWithoutClearingTheFrame) {
  TestScreen s;
  s.setFont(0, "F", chartFont(3));
  s.keys({'M'});
  s.machine.addStep([&] {
    EXPECT_EQ(s.shown(4, 0), 0);
    EXPECT_EQ(s.shown(12, 0), 2);
    s.machine.keyboard.pushByte(13);
  });
  uint16_t result = 0;
  ASSERT_EQ(s.machine.run([&] { result = pickGlyph(s.ctx, 0); }), 0);
  EXPECT_EQ(result, 0x1001);
}

TEST(GlyphPicker, LinesBreakAfterColumn318AndAdvanceByTheirFirstGlyph) {
  // 38 glyphs of width 8 end at column 303; glyph 38 (width 15) ends at 318; glyph 39,
  // one column wide and six rows high, would stand at 319 and starts line 2 at row 6
  // (where the layout puts each glyph is fontstore's ChartLayout test; this is the
  // drawing of it).
  std::vector<Glyph> glyphs = chartFont(40);
  glyphs[38].width = 15;
  glyphs[38].rows[0] = 0x7FFF;
  glyphs[39] = filledGlyph(0x1039, 1, kHeight6, 0);
  TestScreen s;
  s.setFont(0, "F", glyphs);
  const fontstore::ChartLayout layout = fontstore::layoutChart(s.fonts[0]);

  display::clearFrame(s.frame());
  drawGlyphChart(s.frame(), s.fonts[0], layout, 0, 0);
  EXPECT_EQ(s.pixel(318, 0), 1);
  EXPECT_EQ(s.pixel(319, 0), 0);
  EXPECT_EQ(s.pixel(0, 5), 1);  // glyph 0 above the new line
  EXPECT_EQ(s.pixel(0, 6), 0);  // overdrawn by glyph 39's clear pixels
  EXPECT_EQ(s.pixel(4, 7), 2);  // glyph 0 goes on below it
}

TEST(GlyphPicker, TallChartScrollsToKeepTheSelectedLineInView) {
  // 800 glyphs of 8 x 13: 39 to a line, 21 lines, 273 chart rows.
  TestScreen s;
  s.setFont(0, "F", chartFont(800, kHeight13));
  std::vector<uint8_t> keys(39, 'P');  // down to 780, the first of the last line
  keys.insert(keys.end(), 19, 'M');    // 799
  keys.insert(keys.end(), 39, 'H');    // back up to 19
  keys.insert(keys.end(), 19, 'K');    // 0
  int selected = 0;
  std::vector<int> highlighted;  // clear pixels of the highlight seen before each key
  auto look = [&] {
    auto picture = s.machine.video.memory13();
    highlighted.push_back(static_cast<int>(std::count(picture.begin(), picture.end(), 2)));
  };
  for (uint8_t k : keys) {
    s.machine.addStep([&, k] {
      look();
      if (selected == 780) {
        EXPECT_EQ(s.shown(4, 187), 2);  // last line's top at frame row 273 - 13 - 73
        EXPECT_EQ(s.shown(4, 199), 2);
        EXPECT_EQ(s.shown(160, 190), 0);  // the short last line leaves the rest empty
      }
      selected += k == 'P' ? 20 : k == 'M' ? 1 : k == 'H' ? -20 : -1;
      s.machine.keyboard.pushByte(k);
    });
  }
  s.machine.addStep([&] {
    look();
    s.machine.keyboard.pushByte(13);
  });
  uint16_t result = 0;
  ASSERT_EQ(s.machine.run([&] { result = pickGlyph(s.ctx, 0); }), 0);
  EXPECT_EQ(result, 0x1000);
  // The highlighted glyph is always wholly in view: 4 clear columns x 13 rows, and no
  // stale highlight left over from before a scroll.
  EXPECT_EQ(highlighted, std::vector<int>(keys.size() + 1, 52));
  EXPECT_EQ(s.shown(4, 0), 2);  // back at the top
  EXPECT_TRUE(s.guardsIntact());
}

TEST(GlyphPicker, FontWithoutGlyphsShowsAnEmptyScreenAndReturnsMinusOne) {
  struct Case {
    uint8_t last;
  };
  for (const Case c : {Case{13}, Case{27}}) {
    SCOPED_TRACE(int{c.last});
    TestScreen s;
    s.setFont(0, "Empty", {});  // no record at all: reading one would fault
    EXPECT_EQ(pick(s, {0, 0x4D, 'P', 'H', 'K'}, c.last), kPickCancelled);
    EXPECT_EQ(s.lastKey, c.last);
    auto picture = s.machine.video.memory13();
    EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](uint8_t p) { return p == 0; }));
  }
}

}  // namespace
}  // namespace screens
