#include "fontstore/font_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

#include "testkit/test_fonts.h"

namespace fontstore {
namespace {

using testkit::filledGlyph;

TEST(HeightTable, FourCodesHaveRowsAndEveryOtherCodeNone) {
  const HeightTable& t = heightTable();
  EXPECT_EQ(t, buildHeightTable());
  for (int code = 0; code < 256; ++code) {
    const int want = code == 6 ? 8 : code == 169 || code == 170 ? 13 : code == 197 ? 6 : 0;
    EXPECT_EQ(t[static_cast<size_t>(code)], want) << "heightCode " << code;
  }
  // The greatest height fills the rows.
  EXPECT_EQ(*std::max_element(t.begin(), t.end()), kGlyphRows);
}

TEST(GlyphLimits, WidthsTwoToThirteenAndHeightsThirteenEightSix) {
  struct Case {
    int value;
    bool width;
    bool height;
  };
  const Case cases[] = {
      {-1, false, false}, {0, false, false}, {1, false, false},  {2, true, false},
      {5, true, false},   {6, true, true},   {7, true, false},   {8, true, true},
      {12, true, false},  {13, true, true},  {14, false, false}, {15, false, false},
      {16, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isGlyphWidth(c.value), c.width) << c.value;
    EXPECT_EQ(isGlyphHeight(c.value), c.height) << c.value;
  }
}

TEST(DefaultHeightCode, GivesTheCodeOfEachHeightAndNoneOtherwise) {
  struct Case {
    int height;
    uint8_t code;
  };
  const Case cases[] = {{13, 169}, {8, 6}, {6, 197}, {0, 0}, {7, 0}, {12, 0}, {14, 0}};
  for (const Case& c : cases) EXPECT_EQ(defaultHeightCode(c.height), c.code) << c.height;
  for (int h : kGlyphHeights) EXPECT_EQ(heightTable()[defaultHeightCode(h)], h) << h;
}

TEST(GlyphPixels, BitXOfRowYAndNothingFromColumn16On) {
  Glyph g{};
  setPixel(g, 0, 0, true);
  setPixel(g, 15, 12, true);
  setPixel(g, 3, 5, true);
  EXPECT_EQ(g.rows[0], 0x0001);
  EXPECT_EQ(g.rows[12], 0x8000);
  EXPECT_EQ(g.rows[5], 0x0008);
  EXPECT_TRUE(pixel(g, 0, 0));
  EXPECT_TRUE(pixel(g, 15, 12));
  EXPECT_FALSE(pixel(g, 1, 0));
  EXPECT_FALSE(pixel(g, 0, 1));

  setPixel(g, 3, 5, false);  // clears only its own bit
  setPixel(g, 4, 5, false);  // clearing a clear pixel changes nothing
  EXPECT_EQ(g.rows[5], 0);
  EXPECT_EQ(g.rows[0], 0x0001);

  // A row holds 16 bits: columns from 16 on read clear, whatever the row holds, and
  // writing them changes nothing.
  Glyph full = filledGlyph(0x41, 20, 169, 0xFFFF);
  for (int x : {16, 17, 19, 31, 40}) {
    EXPECT_FALSE(pixel(full, x, 0)) << x;
    setPixel(full, x, 0, false);
    setPixel(g, x, 1, true);
  }
  EXPECT_EQ(full.rows[0], 0xFFFF);
  EXPECT_EQ(g.rows[1], 0);
}

TEST(SameVisiblePixels, OnlyColumnsBelowTheWidthAndRowsBelowTheHeightCount) {
  struct Case {
    const char* name;
    Glyph a;
    int x, y;  // the pixel b has flipped against a
    bool same;
  };
  const Case cases[] = {
      {"a visible pixel", filledGlyph(0x41, 5, 6, 0x0A), 4, 7, false},
      {"the first pixel", filledGlyph(0x41, 5, 6, 0x0A), 0, 0, false},
      {"a column a narrowed width hides", filledGlyph(0x41, 5, 6, 0x0A), 5, 0, true},
      {"column 15 of a narrow glyph", filledGlyph(0x41, 5, 6, 0x0A), 15, 3, true},
      {"a row below the height", filledGlyph(0x41, 5, 6, 0x0A), 0, 8, true},
      {"column 15 of a glyph 16 wide", filledGlyph(0x41, 16, 169, 0), 15, 12, false},
      {"column 15 of a glyph wider than 16", filledGlyph(0x41, 20, 169, 0), 15, 0, false},
      {"any row of a glyph without height", filledGlyph(0x41, 5, 0, 0), 0, 0, true},
  };
  for (const Case& c : cases) {
    Glyph b = c.a;
    b.rows[c.y] = static_cast<uint16_t>(b.rows[c.y] ^ (1u << c.x));
    EXPECT_EQ(sameVisiblePixels(c.a, b), c.same) << c.name;
  }
  const Glyph a = filledGlyph(0x41, 5, 6, 0x0A);
  EXPECT_TRUE(sameVisiblePixels(a, a));
}

TEST(SameVisibleGlyph, CodeWidthHeightCodeAndVisiblePixels) {
  const Glyph a = filledGlyph(0x41, 5, 6, 0x0A);
  Glyph hidden = a;
  hidden.rows[0] |= 0x8000;  // beyond the width
  hidden.rowOffset = 77;     // where the last rebuild put it: not what a user sees
  EXPECT_TRUE(sameVisibleGlyph(a, hidden));

  Glyph code = a, width = a, heightCode = a, pixels = a;
  code.code = 0x42;
  width.width = 6;
  heightCode.heightCode = 169;
  pixels.rows[2] = 0x0B;
  for (const Glyph* other : {&code, &width, &heightCode, &pixels}) {
    EXPECT_FALSE(sameVisibleGlyph(a, *other));
  }
}

TEST(CodeText, EachFormUpperCaseWithItsDigits) {
  struct Case {
    uint16_t code;
    const char* text;       // codeText
    const char* digits;     // codeDigits
    const char* shortForm;  // shortCodeDigits
  };
  const Case cases[] = {
      {0x0000, "0x0000", "0000", "00"},   {0x0005, "0x0005", "0005", "05"},
      {0x0041, "0x0041", "0041", "41"},   {0x0141, "0x0141", "0141", "141"},
      {0xABCD, "0xABCD", "ABCD", "ABCD"}, {0xFFFF, "0xFFFF", "FFFF", "FFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codeText(c.code), c.text);
    EXPECT_EQ(codeDigits(c.code), c.digits);
    EXPECT_EQ(shortCodeDigits(c.code), c.shortForm);
  }
  // Codes a file gives beyond the glyph's 16 bits keep all their digits.
  EXPECT_EQ(codeText(0x10000), "0x10000");
  EXPECT_EQ(codeText(0x1F600), "0x1F600");
}

TEST(HexByte, TwoUpperCaseDigitsHighFirst) {
  struct Case {
    uint8_t value;
    const char* expected;
  } cases[] = {{0, "00"}, {10, "0A"}, {255, "FF"}, {0x3C, "3C"}, {0xA0, "A0"}};
  for (const Case& c : cases) EXPECT_EQ(hexByte(c.value), c.expected) << int{c.value};
}

TEST(AllocateGlyphArrays, GivesEveryFont800ZeroRecords) {
  FontTable table;
  for (Font& f : table) {
    Glyph leftover{};
    std::memset(&leftover, 0xAB, sizeof leftover);
    f.glyphs.assign(kMaxGlyphs + 100, leftover);
  }
  allocateGlyphArrays(table);
  for (const Font& f : table) {
    ASSERT_EQ(f.glyphs.size(), static_cast<size_t>(kMaxGlyphs));
    const auto* bytes = reinterpret_cast<const uint8_t*>(f.glyphs.data());
    EXPECT_TRUE(std::all_of(bytes, bytes + f.glyphs.size() * sizeof(Glyph),
                            [](uint8_t b) { return b == 0; }));
  }
}

// A font of `codes` in an array of `records` glyphs, glyphCount `count`.
Font fontOf(std::initializer_list<uint16_t> codes, size_t records, uint16_t count) {
  Font f;
  f.glyphs.assign(records, Glyph{});
  size_t i = 0;
  for (uint16_t code : codes) f.glyphs[i++].code = code;
  f.glyphCount = count;
  return f;
}

TEST(GlyphsInUse, TheFirstGlyphCountRecordsCutWhereTheArrayEnds) {
  struct Case {
    const char* name;
    size_t records;
    uint16_t glyphCount;
    size_t inUse;
  };
  const Case cases[] = {
      {"fewer than the array", 800, 3, 3},
      {"the whole array", 800, 800, 800},
      {"none", 800, 0, 0},
      {"a dump's count beyond 800", 800, 900, 800},
      {"the largest count", 800, 0xFFFF, 800},
      {"an array not yet allocated", 0, 5, 0},
      {"an array of the glyphs alone", 4, 4, 4},
  };
  for (const Case& c : cases) {
    Font f = fontOf({}, c.records, c.glyphCount);
    const std::span<const Glyph> glyphs = glyphsInUse(std::as_const(f));
    EXPECT_EQ(glyphs.size(), c.inUse) << c.name;
    EXPECT_EQ(glyphs.data(), f.glyphs.data()) << c.name;
    EXPECT_EQ(glyphsInUse(f).size(), c.inUse) << c.name;
  }
  // The span is the font's own records: a change through it is a change of the font.
  Font f = fontOf({0x41, 0x42}, 800, 2);
  glyphsInUse(f)[1].width = 9;
  EXPECT_EQ(f.glyphs[1].width, 9);
}

TEST(FindGlyph, TheFirstInUseOfItsCode) {
  // 0x41 twice, 0x43 only beyond glyphCount.
  Font f = fontOf({0x40, 0x41, 0x41, 0x42, 0x43}, 800, 4);
  const Glyph* first = findGlyph(std::as_const(f), 0x41);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, &f.glyphs[1]);
  EXPECT_EQ(findGlyph(std::as_const(f), 0x40), &f.glyphs[0]);
  EXPECT_EQ(findGlyph(std::as_const(f), 0x42), &f.glyphs[3]);
  EXPECT_EQ(findGlyph(std::as_const(f), 0x43), nullptr);  // a record not in use
  EXPECT_EQ(findGlyph(std::as_const(f), 0x44), nullptr);
  // Code 0 is a code like any other, also in the zero records past the count.
  EXPECT_EQ(findGlyph(std::as_const(f), 0), nullptr);

  Glyph* writable = findGlyph(f, 0x42);
  ASSERT_EQ(writable, &f.glyphs[3]);
  writable->width = 12;
  EXPECT_EQ(f.glyphs[3].width, 12);

  // A count beyond the array finds nothing outside it.
  Font small = fontOf({0x41, 0x42}, 2, 900);
  EXPECT_EQ(findGlyph(small, 0x42), &small.glyphs[1]);
  EXPECT_EQ(findGlyph(small, 0), nullptr);
}

TEST(ParseCode, DecimalOrHexadecimalFrom0ToFFFF) {
  struct Case {
    const char* text;
    std::optional<uint16_t> code;
  };
  const Case cases[] = {
      {"0", 0},
      {"65", 65},
      {"065", 65},  // a leading zero is decimal still
      {"65535", 0xFFFF},
      {"0x41", 0x41},
      {"0X41", 0x41},
      {"0xabcd", 0xABCD},
      {"0x0", 0},
      {"0xFFFF", 0xFFFF},
      {"65536", std::nullopt},
      {"0x10000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"A", std::nullopt},
      {"zz", std::nullopt},
      {"41h", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"+65", std::nullopt},
      {"0x-1", std::nullopt},
      {"0x+1", std::nullopt},
      {" 65", std::nullopt},
      {"65 ", std::nullopt},
      {"0x0x41", std::nullopt},
      {"6.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCode(c.text), c.code) << '"' << c.text << '"';
}

TEST(FontIndex, StepsWrapModuloFour) {
  EXPECT_EQ(nextFont(0), 1);
  EXPECT_EQ(nextFont(3), 0);
  EXPECT_EQ(previousFont(0), 3);
  EXPECT_EQ(previousFont(1), 0);
}

TEST(FontName, AssignCutsTo16AndKeepsTheBytesBeyondTheLength) {
  FontName n;
  n.assign("A name longer than sixteen");
  EXPECT_EQ(n.length, kNameLength);
  EXPECT_EQ(n.str(), "A name longer th");
  n.assign("Short");
  EXPECT_EQ(n.str(), "Short");
  EXPECT_EQ(n.chars[5], 'e');  // still there: the dump file writes every byte
  n.length = 200;              // as a broken dump file could give it
  EXPECT_EQ(n.str(), "Shorte longer th");
}

}  // namespace
}  // namespace fontstore
