#include "charset/builtin_charset.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

namespace {

uint8_t row(int code, int r) {
  return charset::builtinCharset()[static_cast<size_t>(16 * code + r)];
}

bool blank(int code) {
  for (int r = 0; r < 16; ++r) {
    if (row(code, r) != 0) return false;
  }
  return true;
}

// Lowest row holding a pixel, -1 for a blank shape.
int bottomRow(int code) {
  for (int r = 15; r >= 0; --r) {
    if (row(code, r) != 0) return r;
  }
  return -1;
}

TEST(BuiltinCharset, BlankCodesAreBlank) {
  for (int code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(code)) << "code " << code;
}

TEST(BuiltinCharset, EveryOtherCodeHasAShape) {
  // A code the console fonts lacked would come out blank.
  for (int code = 0x01; code <= 0xFE; ++code) {
    if (code == 0x20) continue;
    EXPECT_FALSE(blank(code)) << "code 0x" << std::hex << code;
  }
}

TEST(BuiltinCharset, BlockShapesFillTheirPartOfTheCell) {
  // The block characters pin down both the code page order and the row and bit layout.
  struct Case {
    int code;
    uint8_t upperRows;  // rows 0..7
    uint8_t lowerRows;  // rows 8..15
  };
  const Case cases[] = {
      {0xDB, 0xFF, 0xFF},  // full block
      {0xDC, 0x00, 0xFF},  // lower half
      {0xDD, 0xF0, 0xF0},  // left half: bit 7 is the leftmost pixel
      {0xDE, 0x0F, 0x0F},  // right half
      {0xDF, 0xFF, 0x00},  // upper half
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(row(c.code, r), r < 8 ? c.upperRows : c.lowerRows)
          << "code 0x" << std::hex << c.code << " row " << std::dec << r;
    }
  }
}

TEST(BuiltinCharset, BoxLinesReachTheCellEdges) {
  // Horizontal line: one full row, so that neighbouring cells join.
  int fullRows = 0;
  for (int r = 0; r < 16; ++r) {
    if (row(0xC4, r) == 0xFF) {
      ++fullRows;
    } else {
      EXPECT_EQ(row(0xC4, r), 0) << "row " << r;
    }
  }
  EXPECT_EQ(fullRows, 1);
  // Vertical line: the same single column on every row.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(row(0xB3, r), row(0xB3, 0)) << "row " << r;
  EXPECT_EQ(std::popcount(row(0xB3, 0)), 1);
}

TEST(BuiltinCharset, LettersAreDistinctAndShareABaseline) {
  EXPECT_NE(bottomRow('A'), -1);
  for (auto [a, b] : {std::array<int, 2>{'i', 'l'}, {'O', '0'}, {'I', '1'}, {'A', 0x8E}}) {
    bool differ = false;
    for (int r = 0; r < 16; ++r) differ = differ || row(a, r) != row(b, r);
    EXPECT_TRUE(differ) << a << " and " << b;
  }
  for (int code : {int{'E'}, int{'H'}, int{'T'}, int{'x'}, int{'o'}})
    EXPECT_EQ(bottomRow(code), bottomRow('A')) << code;
  for (int code : {int{'g'}, int{'p'}, int{'y'}})
    EXPECT_GT(bottomRow(code), bottomRow('A')) << code;
}

TEST(BuiltinCharset, BarIsOneColumnWide) {
  uint8_t columns = 0;
  for (int r = 0; r < 16; ++r) columns |= row('|', r);
  EXPECT_EQ(std::popcount(columns), 1);
}

}  // namespace
