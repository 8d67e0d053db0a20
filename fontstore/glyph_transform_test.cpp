#include "fontstore/glyph_transform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fontstore {
namespace {

// A glyph drawn as rows of '#' (set) and '.' (clear); its width is the rows' length.
Glyph drawn(const std::vector<std::string>& rows, uint8_t heightCode) {
  Glyph g{};
  g.code = 0x41;
  g.width = static_cast<uint8_t>(rows.empty() ? 0 : rows[0].size());
  g.heightCode = heightCode;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x)
      setPixel(g, static_cast<int>(x), static_cast<int>(y), rows[y][x] == '#');
  }
  return g;
}

// The visible cell as rows of '#' and '.'.
std::vector<std::string> picture(const Glyph& g) {
  std::vector<std::string> rows;
  for (int y = 0; y < glyphHeight(g); ++y) {
    std::string row;
    for (int x = 0; x < g.width; ++x) row += pixel(g, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// 6 rows (heightCode 197), 4 columns.
const std::vector<std::string> kShape = {
    "##..",  //
    "#...",  //
    "#.#.",  //
    "...#",  //
    "....",  //
    ".##.",  //
};

TEST(GlyphTransform, EachOpOnTheVisibleCell) {
  struct Case {
    const char* name;
    GlyphTransform t;
    std::vector<std::string> expected;
    int expectedLost;
  };
  const Case cases[] = {
      {"shift left 1",
       {GlyphOp::kShiftLeft, 1},
       {"#...", "....", ".#..", "..#.", "....", "##.."},
       3},
      {"shift right 2",
       {GlyphOp::kShiftRight, 2},
       {"..##", "..#.", "..#.", "....", "....", "...#"},
       3},
      {"shift up 1", {GlyphOp::kShiftUp, 1}, {"#...", "#.#.", "...#", "....", ".##.", "...."}, 2},
      {"shift down 1",
       {GlyphOp::kShiftDown, 1},
       {"....", "##..", "#...", "#.#.", "...#", "...."},
       2},
      {"shift beyond the width loses everything",
       {GlyphOp::kShiftLeft, 9},
       {"....", "....", "....", "....", "....", "...."},
       8},
      {"flip h", {GlyphOp::kFlipH}, {"..##", "...#", ".#.#", "#...", "....", ".##."}, 0},
      {"flip v", {GlyphOp::kFlipV}, {".##.", "....", "...#", "#.#.", "#...", "##.."}, 0},
      {"invert", {GlyphOp::kInvert}, {"..##", ".###", ".#.#", "###.", "####", "#..#"}, 0},
      {"clear", {GlyphOp::kClear}, {"....", "....", "....", "....", "....", "...."}, 0},
      {"bold widens by one",
       {GlyphOp::kBold},
       {"###..", "##...", "####.", "...##", ".....", ".###."},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Glyph g = drawn(kShape, 197);
    EXPECT_EQ(applyTransform(g, c.t), c.expectedLost);
    EXPECT_EQ(picture(g), c.expected);
  }
}

TEST(GlyphTransform, PairsThatUndoEachOther) {
  struct Case {
    const char* name;
    GlyphOp first;
    GlyphOp second;
  };
  const Case cases[] = {
      {"flip h twice", GlyphOp::kFlipH, GlyphOp::kFlipH},
      {"flip v twice", GlyphOp::kFlipV, GlyphOp::kFlipV},
      {"invert twice", GlyphOp::kInvert, GlyphOp::kInvert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Glyph g = drawn(kShape, 197);
    g.rows[0] |= 0x8000;  // a hidden bit, outside the width
    const Glyph before = g;
    EXPECT_EQ(applyTransform(g, {c.first}), 0);
    EXPECT_EQ(applyTransform(g, {c.second}), 0);
    EXPECT_EQ(picture(g), picture(before));
    EXPECT_EQ(g.rows[0] & 0x8000, 0x8000) << "a bit outside the cell changed";
  }
}

TEST(GlyphTransform, ShiftThenTheOppositeShiftKeepsWhatStayedInside) {
  struct Case {
    GlyphOp there;
    GlyphOp back;
    int amount;
  };
  const Case cases[] = {
      {GlyphOp::kShiftLeft, GlyphOp::kShiftRight, 1},
      {GlyphOp::kShiftRight, GlyphOp::kShiftLeft, 2},
      {GlyphOp::kShiftUp, GlyphOp::kShiftDown, 3},
      {GlyphOp::kShiftDown, GlyphOp::kShiftUp, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(opName(c.there)) + " " + std::to_string(c.amount));
    Glyph g = drawn(kShape, 197);
    const int lost = applyTransform(g, {c.there, c.amount});
    EXPECT_EQ(applyTransform(g, {c.back, c.amount}), 0);
    // What is left is the shape less the pixels pushed out, each in its old place.
    const Glyph original = drawn(kShape, 197);
    int kept = 0;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 4; ++x) {
        if (pixel(g, x, y)) {
          EXPECT_TRUE(pixel(original, x, y)) << x << "," << y;
          ++kept;
        }
      }
    }
    EXPECT_EQ(kept + lost, 8);
  }
}

// A shift by any amount from the cell's size on, up to the greatest an int holds,
// pushes every pixel out.
TEST(GlyphTransform, ShiftsPastTheCellEmptyIt) {
  for (GlyphOp op :
       {GlyphOp::kShiftLeft, GlyphOp::kShiftRight, GlyphOp::kShiftUp, GlyphOp::kShiftDown}) {
    for (int amount : {6, 16, 17, 99999, INT32_MAX}) {
      SCOPED_TRACE(std::string(opName(op)) + " " + std::to_string(amount));
      Glyph g = drawn(kShape, 197);
      EXPECT_EQ(applyTransform(g, {op, amount}), 8);
      EXPECT_EQ(picture(g), std::vector<std::string>(6, "...."));
    }
  }
}

TEST(GlyphTransform, BoldStopsWideningAt13) {
  struct Case {
    int width;
    int expectedWidth;
    int expectedLost;  // the set pixels of the last column, when the glyph cannot widen
  };
  const Case cases[] = {{2, 3, 0}, {12, 13, 0}, {13, 13, 2}, {15, 15, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Glyph g{};
    g.width = static_cast<uint8_t>(c.width);
    g.heightCode = 197;
    setPixel(g, c.width - 1, 0, true);
    setPixel(g, c.width - 1, 5, true);
    setPixel(g, 0, 2, true);
    EXPECT_EQ(applyTransform(g, {GlyphOp::kBold}), c.expectedLost);
    EXPECT_EQ(g.width, c.expectedWidth);
    EXPECT_TRUE(pixel(g, 1, 2));
    EXPECT_EQ(pixel(g, c.width, 0), c.expectedWidth > c.width);
  }
}

TEST(GlyphTransform, SetHeightDropsRowsThatLeaveAndGrowsClear) {
  Glyph g{};
  g.width = 3;
  g.heightCode = 169;  // 13 rows
  for (int y = 0; y < 13; ++y) setPixel(g, 1, y, true);
  EXPECT_EQ(applyTransform(g, {GlyphOp::kSetHeight, 6}), 5);  // 8 rows
  EXPECT_EQ(g.heightCode, 6);
  EXPECT_EQ(applyTransform(g, {GlyphOp::kSetHeight, 170}), 0);
  EXPECT_EQ(g.heightCode, 170);
  for (int y = 0; y < 13; ++y) EXPECT_EQ(pixel(g, 1, y), y < 8) << y;
}

TEST(GlyphTransform, HeightCodesAFontAllows) {
  struct Case {
    int fontHeight;
    uint8_t code;
    bool allowed;
  };
  const Case cases[] = {
      {13, 169, true}, {13, 170, true}, {13, 6, true},  {13, 197, true},
      {8, 169, false}, {8, 6, true},    {8, 197, true}, {6, 6, false},
      {6, 197, true},  {13, 5, false},  {13, 0, false}, {0, 197, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allowsHeightCode(c.fontHeight, c.code), c.allowed)
        << "font " << c.fontHeight << " code " << int{c.code};
  }
}

TEST(GlyphTransform, OpWordsGoBothWays) {
  for (int i = 0; i <= static_cast<int>(GlyphOp::kSetHeight); ++i) {
    const auto op = static_cast<GlyphOp>(i);
    EXPECT_EQ(opNamed(opName(op)), op);
  }
  EXPECT_FALSE(opNamed("flip"));
  EXPECT_EQ(transformText({GlyphOp::kShiftUp, 3}), "shift-up 3");
  EXPECT_EQ(transformText({GlyphOp::kInvert}), "invert");
}

}  // namespace
}  // namespace fontstore
