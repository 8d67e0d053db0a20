#include "screens/glyph_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/screens.h"
#include "screens/test_screen.h"
#include "testkit/test_fonts.h"

namespace screens {
namespace {

using fontstore::Glyph;
using pc::kLeftButton;
using pc::kRightButton;
using testing::TestScreen;
using testkit::filledGlyph;
using testkit::kHeight13;
using testkit::kHeight8;
using testkit::kNoHeight;

// Glyph 0 four columns wide, glyphs 1..40 eight wide, every pixel set, except glyph
// 20, whose right half is clear.
std::vector<Glyph> stripFont() {
  std::vector<Glyph> glyphs{filledGlyph(0x100, 4, kHeight8, 0x0F)};
  for (int i = 1; i <= 40; ++i) {
    glyphs.push_back(
        filledGlyph(static_cast<uint16_t>(0x100 + i), 8, kHeight8, i == 20 ? 0x0F : 0xFF));
  }
  return glyphs;
}

struct Span {
  int x1, x2;
  uint8_t colour;
};

TEST(GlyphEditor, StripKeepsCurrentGlyphAtColumn156AndNeighboursInside) {
  struct Case {
    const char* name;
    uint16_t glyphIndex;
    std::vector<Span> spans;  // columns 0..319 of rows 30..37
  };
  const Case cases[] = {
      {"first glyph: nothing left of it; a neighbour ending at 319 is left out",
       0,
       {{0, 155, 0}, {156, 159, 1}, {160, 311, 1}, {312, 319, 0}}},
      {"middle: clear pixels of the current glyph in 2; one starting at column 0 is drawn",
       20,
       {{0, 3, 1}, {4, 155, 1}, {156, 159, 1}, {160, 163, 2}, {164, 315, 1}, {316, 319, 0}}},
      {"one that would start left of 0 is left out; left neighbours draw set pixels only",
       21,
       {{0, 3, 0}, {4, 151, 1}, {152, 155, 0}, {156, 163, 1}, {164, 315, 1}, {316, 319, 0}}},
      {"last glyph: nothing right of it",
       40,
       {{0, 3, 0}, {4, 155, 1}, {156, 163, 1}, {164, 319, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen s;
    s.setFont(0, "Strip", stripFont());
    drawGlyphEditor(s.ctx, 0, c.glyphIndex);
    for (const Span& span : c.spans) {
      for (int x = span.x1; x <= span.x2; ++x) {
        for (int y = 30; y <= 37; ++y) ASSERT_EQ(s.pixel(x, y), span.colour) << x << "," << y;
      }
    }
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(s.pixel(x, 29), 0) << x;
      ASSERT_EQ(s.pixel(x, 38), 0) << x;
    }
  }
}

TEST(GlyphEditor, EnlargedThirteenRowGlyphHasOutlineCellsAndLabels) {
  TestScreen s;
  Glyph g = filledGlyph(0x0141, 5, kHeight13, 0);
  for (int r = 0; r < 13; ++r) g.rows[r] = static_cast<uint16_t>((r * 7 + 3) & 0x1F);
  s.setFont(0, "Gamma", {g});
  drawGlyphEditor(s.ctx, 0, 0);

  // Outline (19, 79) to (60, 184), one pixel outside the 40 x 104 cell area.
  for (int y = 79; y <= 184; ++y) {
    ASSERT_EQ(s.pixel(19, y), 2) << y;
    ASSERT_EQ(s.pixel(60, y), 2) << y;
    ASSERT_EQ(s.pixel(18, y), 0) << y;
    ASSERT_EQ(s.pixel(61, y), 0) << y;
  }
  for (int x = 19; x <= 60; ++x) {
    ASSERT_EQ(s.pixel(x, 79), 2) << x;
    ASSERT_EQ(s.pixel(x, 184), 2) << x;
    ASSERT_EQ(s.pixel(x, 185), 0) << x;
  }
  for (int r = 0; r < 13; ++r) {
    for (int c = 0; c < 5; ++c) {
      const uint8_t want = (g.rows[r] >> c) & 1;
      for (int y = 80 + 8 * r; y < 88 + 8 * r; ++y) {
        for (int x = 20 + 8 * c; x < 28 + 8 * c; ++x)
          ASSERT_EQ(s.pixel(x, y), want) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(s.showsText(0, 0, "Font: Gamma"));
  EXPECT_TRUE(s.showsText(160, 80, "Char ID: 01 41"));
  EXPECT_TRUE(s.showsText(168, 96, "X Size: 05"));
  EXPECT_TRUE(s.showsText(168, 112, "Y Size: 13"));
}

TEST(GlyphEditor, HeightZeroShowsOutlineAloneAndWideGlyphShowsColumnsFrom16Clear) {
  TestScreen s;
  s.setFont(0, "F",
            {filledGlyph(0x20, 6, kNoHeight, 0xFFFF), filledGlyph(0x21, 40, kHeight8, 0xFFFF)});
  drawGlyphEditor(s.ctx, 0, 0);
  EXPECT_EQ(s.pixel(19, 79), 2);
  EXPECT_EQ(s.pixel(68, 80), 2);  // (20 + 8W, 80 + 8H) with H = 0
  EXPECT_EQ(s.pixel(40, 81), 0);
  EXPECT_EQ(s.pixel(156, 30), 0);  // no rows in the strip
  EXPECT_TRUE(s.showsText(168, 112, "Y Size: 00"));

  // Forty columns (only a dump file can bring such a width): the cells would run past
  // column 319 and are cut there instead of wrapping onto the rows below. Row 130 is
  // clear of the labels, which these cells reach.
  drawGlyphEditor(s.ctx, 0, 1);
  EXPECT_EQ(s.pixel(20 + 8 * 15, 130), 1);
  for (int c : {16, 31, 32, 33}) EXPECT_EQ(s.pixel(20 + 8 * c, 130), 0) << c;
  EXPECT_EQ(s.pixel(319, 79), 2);
  EXPECT_EQ(s.pixel(319, 130), 0);
  EXPECT_EQ(s.pixel(319, 144), 2);
  EXPECT_EQ(s.pixel(0, 80), 0);
  EXPECT_EQ(s.pixel(3, 81), 0);
  EXPECT_EQ(s.pixel(156 + 15, 30), 1);
  for (int c : {16, 32, 39}) EXPECT_EQ(s.pixel(156 + c, 30), 2) << c;  // shown clear in the strip
}

TEST(GlyphEditor, PaintsOnlyInsideTheCellsAndRedrawsOnlyOnAChange) {
  // Cells from (20, 80) to (59, 183); outline at columns 19 and 60, rows 79 and 184.
  struct Case {
    const char* name;
    int driverX;  // the driver's unit: two per pixel column
    int y;
    uint16_t buttons;
    int row;
    uint16_t wantRow;
    int wantPaintFrames;
  };
  const uint16_t both = kLeftButton | kRightButton;
  const Case cases[] = {
      {"left sets the cell", 40, 80, kLeftButton, 0, 0b00011, 1},
      {"odd driver x halves into the last column", 119, 80, kLeftButton, 0, 0b10010, 1},
      {"last cell row", 40, 183, kLeftButton, 12, 0b00011, 1},
      {"outline left", 39, 80, kLeftButton, 0, 0b00010, 0},
      {"outline right", 120, 80, kLeftButton, 0, 0b00010, 0},
      {"outline top", 40, 79, kLeftButton, 0, 0b00010, 0},
      {"outline bottom", 40, 184, kLeftButton, 12, 0b00010, 0},
      {"right clears the cell", 56, 80, kRightButton, 0, 0b00000, 1},
      {"both buttons clear a set cell", 56, 80, both, 0, 0b00000, 1},
      {"both buttons over a clear cell change nothing", 40, 80, both, 0, 0b00010, 0},
      {"left over a set cell: no redraw", 56, 80, kLeftButton, 0, 0b00010, 0},
      {"right over a clear cell: no redraw", 40, 80, kRightButton, 0, 0b00010, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen s;
    // Glyph 1 follows glyph 0's rows in memory: a row past the last would be its code.
    s.setFont(0, "F", {filledGlyph(0x41, 5, kHeight13, 0b00010), filledGlyph(0, 5, kHeight13, 0)});
    s.machine.addStep([&] { s.machine.mouse.setState(c.driverX, c.y, c.buttons); });
    s.pointer(0, 0, 0);
    s.keys({27});
    ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
    EXPECT_EQ(s.fonts[0].glyphs[0].rows[c.row], c.wantRow);
    EXPECT_EQ(s.fonts[0].glyphs[1].code, 0);
    // First frame, the paint's redraw if any, Escape's redraw.
    EXPECT_EQ(s.framesPresented(), 2 + c.wantPaintFrames);
    const int column = (c.driverX / 2 - 20) / 8;
    if (column >= 0 && column < 5) {
      EXPECT_EQ(s.shown(20 + 8 * column, 80 + 8 * c.row), (c.wantRow >> column) & 1);
    }
  }
}

TEST(GlyphEditor, PassThatReadsEscapeStillPaints) {
  TestScreen s;
  s.setFont(0, "F", {filledGlyph(0x41, 5, kHeight8, 0)});
  s.machine.addStep([&] {
    s.machine.keyboard.pushByte(27);
    s.machine.mouse.setState(2 * 36, 88, kLeftButton);
  });
  ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
  EXPECT_EQ(s.fonts[0].glyphs[0].rows[1], 0b00100);
  EXPECT_EQ(s.framesPresented(), 3);
}

TEST(GlyphEditor, NarrowingThenWideningBringsBackHiddenPixels) {
  TestScreen s;
  s.setFont(0, "F", {filledGlyph(0x41, 5, kHeight8, 0b11111)});
  s.keys({0, 0x4B, 0, 0x4B, 0, 0x4B});
  s.machine.addStep([&] {
    EXPECT_EQ(s.fonts[0].glyphs[0].width, 2);
    EXPECT_EQ(s.fonts[0].glyphs[0].rows[0], 0b11111);
    EXPECT_EQ(s.shown(36, 80), 2);  // the outline moved to 20 + 8 * 2
    EXPECT_EQ(s.shown(44, 80), 0);  // column 3 is hidden
    s.machine.keyboard.pushByte('M');
    s.machine.keyboard.pushByte('M');
    s.machine.keyboard.pushByte('M');
  });
  s.keys({27});
  ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
  EXPECT_EQ(s.fonts[0].glyphs[0].width, 5);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(s.shown(20 + 8 * c, 80), 1) << c;
}

TEST(GlyphEditor, WidthKeysStopAt1And15AndStillRedraw) {
  struct Case {
    const char* name;
    uint8_t width;
    uint8_t scanCode;
    uint8_t wantWidth;
  };
  const Case cases[] = {
      {"Left at 1", 1, 0x4B, 1},       {"Left at 2", 2, 0x4B, 1},
      {"Right at 14", 14, 0x4D, 15},   {"Right at 15", 15, 0x4D, 15},
      {"Left above 15", 20, 0x4B, 19}, {"Right above 15", 20, 0x4D, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen s;
    s.setFont(0, "F", {filledGlyph(0x41, c.width, kHeight8, 0xFFFF)});
    s.keys({0, c.scanCode, 27});
    ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
    EXPECT_EQ(s.fonts[0].glyphs[0].width, c.wantWidth);
    EXPECT_EQ(s.fonts[0].glyphs[0].rows[0], 0xFFFF);
    // First frame, then one per key byte: the 0, the scan code, Escape.
    EXPECT_EQ(s.framesPresented(), 4);
  }
}

// Fonts Alpha, Beta (3 glyphs only), Gamma, Delta; glyph i of font f has code 0x100 f + i.
void fourFonts(TestScreen& s) {
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int f = 0; f < 4; ++f) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(10);
    for (int i = 0; i < (f == 1 ? 3 : 10); ++i) {
      glyphs.push_back(filledGlyph(static_cast<uint16_t>(0x100 * f + i), 5, kHeight8, 0b10101));
    }
    s.setFont(f, names[f], glyphs);
  }
}

TEST(GlyphEditor, FontKeysWrapAndClampTheGlyphIndex) {
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;
    const char* wantTitle;
    const char* wantId;
  };
  const Case cases[] = {
      {"+ on font 3 gives font 0", {'+', '+', '+', '+'}, "Font: Alpha", "Char ID: 00 00"},
      {"- on font 0 gives font 3", {'-'}, "Font: Delta", "Char ID: 03 00"},
      {"a font with fewer glyphs moves to its last",
       {0, 0x4F, '+'},
       "Font: Beta",
       "Char ID: 01 02"},
      {"and the index stays there going back",
       {0, 0x4F, '+', '-'},
       "Font: Alpha",
       "Char ID: 00 02"},
      {"a font with enough glyphs keeps the index", {0, 0x51, '+'}, "Font: Beta", "Char ID: 01 01"},
      {"Page Down stops at the last glyph", {0, 0x4F, 0, 0x51}, "Font: Alpha", "Char ID: 00 09"},
      {"Page Up stops at glyph 0", {0, 0x49}, "Font: Alpha", "Char ID: 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen s;
    fourFonts(s);
    for (uint8_t k : c.keys) s.keys({k});
    s.keys({27});
    ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
    EXPECT_TRUE(s.showsText(0, 0, c.wantTitle));
    EXPECT_TRUE(s.showsText(160, 80, c.wantId));
  }
}

TEST(GlyphEditor, CapitalLettersActLikeTheExtendedKeysAndLowerCaseDoesNothing) {
  struct Case {
    std::vector<uint8_t> keys;
    const char* wantId;
    uint8_t wantWidth;  // of glyph 3, the one current before the keys
  };
  // Glyph 3 of Alpha is current before the keys.
  const Case cases[] = {
      {{0, 0x47}, "Char ID: 00 00", 5}, {{'G'}, "Char ID: 00 00", 5}, {{'g'}, "Char ID: 00 03", 5},
      {{0, 0x49}, "Char ID: 00 02", 5}, {{'I'}, "Char ID: 00 02", 5}, {{'i'}, "Char ID: 00 03", 5},
      {{0, 0x4B}, "Char ID: 00 03", 4}, {{'K'}, "Char ID: 00 03", 4}, {{'k'}, "Char ID: 00 03", 5},
      {{0, 0x4D}, "Char ID: 00 03", 6}, {{'M'}, "Char ID: 00 03", 6}, {{'m'}, "Char ID: 00 03", 5},
      {{0, 0x4F}, "Char ID: 00 09", 5}, {{'O'}, "Char ID: 00 09", 5}, {{'o'}, "Char ID: 00 03", 5},
      {{0, 0x51}, "Char ID: 00 04", 5}, {{'Q'}, "Char ID: 00 04", 5}, {{'q'}, "Char ID: 00 03", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.keys.back())));
    TestScreen s;
    fourFonts(s);
    s.keys({0, 0x51, 0, 0x51, 0, 0x51});
    for (uint8_t k : c.keys) s.keys({k});
    s.keys({27});
    ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
    EXPECT_TRUE(s.showsText(160, 80, c.wantId));
    EXPECT_EQ(s.fonts[0].glyphs[3].width, c.wantWidth);
  }
}

TEST(GlyphEditor, CursorVisibleExactlyWhileRunningAndLastKeyClearedOnReturn) {
  TestScreen s;
  fourFonts(s);
  bool visibleAtStart = false;
  bool visibleAfterKey = false;
  s.machine.addStep([&] { visibleAtStart = s.machine.mouse.cursorVisible(); });
  s.keys({'M'});
  s.machine.addStep([&] { visibleAfterKey = s.machine.mouse.cursorVisible(); });
  s.keys({'+', 0, 0x51, 27});
  ASSERT_FALSE(s.machine.mouse.cursorVisible());
  ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
  EXPECT_TRUE(visibleAtStart);
  EXPECT_TRUE(visibleAfterKey);
  EXPECT_FALSE(s.machine.mouse.cursorVisible());
  EXPECT_EQ(s.machine.mouse.level(), -1);
  EXPECT_EQ(s.lastKey, 0);

  // A second visit starts again at font 0, glyph 0, with the edit kept.
  s.keys({27});
  ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
  EXPECT_TRUE(s.showsText(0, 0, "Font: Alpha"));
  EXPECT_TRUE(s.showsText(160, 80, "Char ID: 00 00"));
  EXPECT_EQ(s.fonts[0].glyphs[0].width, 6);
}

TEST(GlyphEditor, FontWithoutGlyphsShowsTitleAndIgnoresGlyphKeysAndPainting) {
  TestScreen s;
  s.setFont(0, "Empty", {});  // no record at all: reading one would fault
  s.setFont(1, "Beta", {filledGlyph(0x100, 5, kHeight8, 0), filledGlyph(0x101, 5, kHeight8, 0)});
  s.keys({0, 0x4F, 'Q', 'M', 'K', 'G', 'I'});
  s.pointer(20, 80, kLeftButton);
  s.pointer(0, 0, 0);
  s.machine.addStep([&] {
    EXPECT_TRUE(s.showsText(0, 0, "Font: Empty"));
    EXPECT_TRUE(s.showsText(160, 80, "(no glyphs)"));
    EXPECT_EQ(s.shown(19, 79), 0);  // no outline, no cells
    EXPECT_EQ(s.shown(20, 80), 0);
    s.machine.keyboard.pushByte('+');
  });
  s.machine.addStep([&] {
    EXPECT_TRUE(s.showsText(0, 0, "Font: Beta"));
    EXPECT_TRUE(s.showsText(160, 80, "Char ID: 01 00"));
    s.machine.keyboard.pushByte('-');
    s.machine.keyboard.pushByte(27);
  });
  ASSERT_EQ(s.machine.run([&] { glyphEditor(s.ctx); }), 0);
  EXPECT_TRUE(s.showsText(160, 80, "(no glyphs)"));
  EXPECT_EQ(s.fonts[1].glyphs[0].width, 5);
  EXPECT_EQ(s.fonts[1].glyphs[0].rows[0], 0);
  EXPECT_EQ(s.lastKey, 0);
}

}  // namespace
}  // namespace screens
