#include "screens/text_preview.h"

#include <gtest/gtest.h>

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

// One column per code: rows 0..7 hold bits 0..7 of the code, row 8 is always set, rows
// 9..12 hold bits 8..11.
Glyph codeGlyph(uint16_t code) {
  Glyph g = filledGlyph(code, 1, kHeight13, 0);
  for (int r = 0; r < 13; ++r) {
    const int bit = r < 8 ? r : r == 8 ? -1 : r - 1;
    g.rows[r] = static_cast<uint16_t>(bit < 0 ? 1 : (code >> bit) & 1);
  }
  return g;
}

// Fonts: 0 "Codes": glyph i has code i, except that glyph 3 has code 0x0A41, glyph
// 256 code 3 and glyph 257 code 0xFFFF (which only a cancel could add); 1 "Wide": A, B, C of widths
// 3, 4, 5, six rows, all set; 2 "Empty"; 3 "Twins": three glyphs, all with code A, two columns
// wide.
void previewFonts(TestScreen& s) {
  std::vector<Glyph> codes;
  codes.reserve(257);
  for (int i = 0; i < 256; ++i)
    codes.push_back(codeGlyph(static_cast<uint16_t>(i == 3 ? 0x0A41 : i)));
  codes.push_back(codeGlyph(3));
  codes.push_back(codeGlyph(0xFFFF));
  s.setFont(0, "Codes", codes);
  s.setFont(1, "Wide",
            {filledGlyph('A', 3, kHeight6, 0xFF), filledGlyph('B', 4, kHeight6, 0xFF),
             filledGlyph('C', 5, kHeight6, 0xFF)});
  s.setFont(2, "Empty", {});  // no record at all: reading one would fault
  s.setFont(3, "Twins", std::vector<Glyph>(3, filledGlyph('A', 2, kHeight6, 0xFF)));
}

// The codes the presented picture shows in font 0, read column by column from (2, 30).
std::vector<int> shownCodes(const TestScreen& s) {
  std::vector<int> codes;
  for (int x = 2; x < 319 && s.shown(x, 38) == 1; ++x) {
    int code = 0;
    for (int r = 0; r < 13; ++r) {
      if (r != 8 && s.shown(x, 30 + r) == 1) code |= 1 << (r < 8 ? r : r - 1);
    }
    codes.push_back(code);
  }
  return codes;
}

template <typename T>
std::vector<T> join(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TextPreview, KeysBuildTheText) {
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;  // each byte in a step of its own; Escape follows
    std::vector<int> want;
  };
  const std::vector<uint8_t> type22(22, 'a'), type23(23, 'a'), type24(24, 'a');
  const std::vector<int> a22(22, 'a'), a23(23, 'a'), a24(24, 'a');
  const Case cases[] = {
      {"typed bytes, Enter included", {'A', 'B', 'C', 13}, {0x41, 0x42, 0x43, 13}},
      {"Left arrow adds 0 and 0x4B", {0, 0x4B}, {0, 0x4B}},
      {"Insert adds 0, then the picked code", {0, 0x52, 'M', 'M', 13}, {0, 2}},
      {"Backspace removes the picked code first", {0, 0x52, 'M', 'M', 13, 8}, {0}},
      {"then the 0", {0, 0x52, 'M', 'M', 13, 8, 8}, {}},
      {"R opens the picker without a 0", {'R', 'M', 13}, {1}},
      {"a picked code keeps all 16 bits", {'R', 'M', 'M', 'M', 13}, {0x0A41}},
      {"Backspace on an empty text", {8, 'A'}, {0x41}},
      {"+ and - switch fonts and are not typed", {'+', '-', 'A'}, {0x41}},
      {"22 codes: Insert adds the 0 and opens the picker", join(type22, {0, 0x52, 'M', 13}),
       join(a22, {0, 1})},
      {"23 codes: Insert adds the 0 and the picker stays shut", join(type23, {0, 0x52, 'M', 13}),
       join(a23, {0})},
      {"24 codes: no key adds anything, R opens nothing", join(type24, {'b', 'R', 'M', 13}), a24},
      {"24 codes: Backspace makes room again", join(type24, {8, 'b'}), join(a23, {'b'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestScreen s;
    previewFonts(s);
    for (uint8_t k : c.keys) s.keys({k});
    s.keys({27});
    ASSERT_EQ(s.machine.run([&] { textPreview(s.ctx); }), 0);
    EXPECT_EQ(shownCodes(s), c.want);
    EXPECT_TRUE(s.showsText(0, 0, "Font: Codes"));
    EXPECT_EQ(s.lastKey, 0);
  }
}

TEST(TextPreview, EscapeInThePickerEndsThePreviewButNotTheMenu) {
  TestScreen s;
  previewFonts(s);
  s.keys({'A'});
  s.keys({'R'});
  s.keys({27});       // read by the picker
  s.keys({'B', 27});  // never reached
  ASSERT_EQ(s.machine.run([&] { textPreview(s.ctx); }), 0);
  EXPECT_EQ(s.machine.stepsLeft(), 1u);
  EXPECT_EQ(s.lastKey, 0);
  // First picture, after A, the picker's one, and the preview's redraw after it.
  EXPECT_EQ(s.framesPresented(), 4);
  EXPECT_EQ(shownCodes(s), std::vector<int>{0x41});
}

TEST(TextPreview, CursorStaysHiddenAndEndsAsTheMenuHadIt) {
  for (const bool visibleBefore : {false, true}) {
    SCOPED_TRACE(visibleBefore);
    TestScreen s;
    previewFonts(s);
    if (visibleBefore) s.machine.mouse.show();
    std::vector<bool> seen;
    auto look = [&] { seen.push_back(s.machine.mouse.cursorVisible()); };
    s.machine.addStep([&] {
      look();
      s.machine.keyboard.pushByte('R');
    });
    s.machine.addStep([&] {
      look();
      s.machine.keyboard.pushByte(13);
    });  // in the picker
    s.machine.addStep([&] {
      look();
      s.machine.keyboard.pushByte(27);
    });
    ASSERT_EQ(s.machine.run([&] { textPreview(s.ctx); }), 0);
    EXPECT_EQ(seen, std::vector<bool>(3, false));
    EXPECT_EQ(s.machine.mouse.cursorVisible(), visibleBefore);
    EXPECT_EQ(s.lastKey, 0);
  }
}

TEST(TextPreview, FontKeysRedrawTheTextAndTheBoxFollowsGlyph0) {
  TestScreen s;
  previewFonts(s);
  s.keys({'A', 'B', 'C'});
  auto box = [&](int bottom) {
    for (int x : {0, 5, 319}) {
      EXPECT_EQ(s.shown(x, 28), 1) << x;
      EXPECT_EQ(s.shown(x, bottom), 1) << x;
      EXPECT_EQ(s.shown(x, bottom + 1), 0) << x;
    }
    EXPECT_EQ(s.shown(0, bottom - 1), 1);
    EXPECT_EQ(s.shown(319, bottom - 1), 1);
    EXPECT_EQ(s.shown(1, 29), 0);
  };
  s.machine.addStep([&] {
    box(44);  // 31 + 13
    EXPECT_EQ(shownCodes(s), (std::vector<int>{0x41, 0x42, 0x43}));
    s.machine.keyboard.pushByte('+');
  });
  s.machine.addStep([&] {
    EXPECT_TRUE(s.showsText(0, 0, "Font: Wide"));
    box(37);
    for (int x = 2; x <= 13; ++x) EXPECT_EQ(s.shown(x, 35), 1) << x;  // 3 + 4 + 5 columns
    EXPECT_EQ(s.shown(14, 30), 0);
    EXPECT_EQ(s.shown(2, 36), 0);
    s.machine.keyboard.pushByte('+');
  });
  s.machine.addStep([&] {
    EXPECT_TRUE(s.showsText(0, 0, "Font: Empty"));
    box(31);
    EXPECT_EQ(s.shown(2, 30), 0);
    s.machine.keyboard.pushByte('+');
  });
  s.machine.addStep([&] {
    // Every glyph with the code is drawn: three A's of two columns; B and C have none.
    for (int x = 2; x <= 7; ++x) EXPECT_EQ(s.shown(x, 30), 1) << x;
    EXPECT_EQ(s.shown(8, 30), 0);
    s.machine.keyboard.pushByte('+');
    s.machine.keyboard.pushByte(27);
  });
  ASSERT_EQ(s.machine.run([&] { textPreview(s.ctx); }), 0);
  EXPECT_EQ(shownCodes(s), (std::vector<int>{0x41, 0x42, 0x43}));
}

TEST(TextPreview, GlyphTextWrapsPastColumn319AndIsCutAtTheEndOfTheFrame) {
  TestScreen s;
  s.setFont(0, "W", {filledGlyph('W', 13, kHeight13, 0x1FFF)});
  PreviewText text{};
  text[0] = 'W';
  display::clearFrame(s.frame());
  drawGlyphText(s.ctx, text, 310, 30, 1, 0, 1);
  EXPECT_EQ(s.pixel(319, 30), 1);
  EXPECT_EQ(s.pixel(2, 31), 1);  // column 322 of row 30
  EXPECT_EQ(s.pixel(3, 31), 0);
  EXPECT_EQ(s.pixel(2, 43), 1);  // the wrap of the glyph's last row
  EXPECT_EQ(s.pixel(0, 44), 0);

  // 800 glyphs with the same code make 24 codes run far past the end of the frame.
  s.setFont(0, "W", std::vector<Glyph>(800, filledGlyph('W', 13, kHeight13, 0x1FFF)));
  text.fill('W');
  display::clearFrame(s.frame());
  drawGlyphText(s.ctx, text, 2, 30, 24, 0, 1);
  EXPECT_EQ(s.pixel(1, 30), 0);
  EXPECT_EQ(s.pixel(2, 30), 1);
  EXPECT_EQ(s.pixel(319, 199), 1);
  EXPECT_TRUE(s.guardsIntact());
}

}  // namespace
}  // namespace screens
