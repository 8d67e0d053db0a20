/*
 * Checks the room planning in memory: how long a store's block encodes, how many of font 1's first
 * glyphs stay within a budget, what budget a target's block gives, and the wording of the result.
 * The store tests share a generated table in which only font 1 varies. The search by halving is
 * held against a count that tries each prefix, so the two must agree even where a glyph adds no
 * bytes.
 */
#include "room/room_plan.h"

#include <gtest/gtest.h>

#include "codec/encode.h"
#include "codec/locate.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "testkit/test_fonts.h"

namespace room {
namespace {

using fontstore::FontTable;

// Four fonts: font 1 has `count` glyphs of mixed widths and heights in code order, so
// that some glyphs add a run, some only rows, some not even a group.
FontTable storeWith(size_t count) {
  FontTable fonts;
  // Each font starts with one glyph, as an encode with an empty font is refused; font 1 is
  // replaced below.
  fonts.fill(testkit::fontOf({testkit::glyph(0x41, 4, testkit::kHeight8, {0xF})}));
  std::vector<fontstore::Glyph> glyphs;
  const uint8_t heights[] = {testkit::kHeight6, testkit::kHeight8, testkit::kHeight13};
  for (size_t i = 0; i < count; ++i) {
    // Glyph 6 is 0x26 and glyph 7 is 0x28, so 0x27 is skipped.
    const auto code = static_cast<uint16_t>(0x20 + i + i / 7);  // a gap every 7 codes
    glyphs.push_back(
        testkit::glyph(code, static_cast<uint8_t>(2 + i / 5 % 12), heights[i / 11 % 3], {0x3}));
  }
  fonts[1] = testkit::fontOf(glyphs);
  return fonts;
}

TEST(RoomPlan, EncodedLengthIsTheEncodersAndLeavesTheStore) {
  const FontTable fonts = storeWith(300);
  const fontstore::RunTableTrailer trailer{};
  auto length = encodedLength(fonts, trailer);
  ASSERT_TRUE(length.ok());
  EXPECT_EQ(*length, codec::encodedBytes(fonts)->total());
  // The encoder is handed a copy, so the last glyph here must keep its zero offset.
  EXPECT_EQ(fonts[1].glyphs[299].rowOffset, 0);
  FontTable empty = fonts;
  empty[2].glyphCount = 0;
  EXPECT_FALSE(encodedLength(empty, trailer).ok());
}

// The search finds what trying every count finds: the most glyphs within the budget.
TEST(RoomPlan, GlyphsThatFitIsTheLongestPrefixWithinTheBudget) {
  const FontTable fonts = storeWith(300);
  const fontstore::RunTableTrailer trailer{};
  std::vector<int64_t> lengths;  // lengths[k]: with font 1's first k glyphs
  // Starts at 1 because a font without glyphs does not encode; k glyphs land in lengths[k - 1].
  for (size_t k = 1; k <= 300; ++k) {
    FontTable trial = fonts;
    trial[1].glyphCount = static_cast<uint16_t>(k);
    lengths.push_back(*encodedLength(trial, trailer));
  }
  // Keeps the largest k that fits even if a smaller one did not, so it does not lean on lengths
  // never falling, as the halving does.
  auto bruteForce = [&](int64_t budget) {
    size_t kept = 0;
    for (size_t k = 1; k <= 300; ++k)
      if (lengths[k - 1] <= budget) kept = k;
    return kept;
  };
  // Budgets one byte short of a length, exactly on it and beyond the last catch a search that is
  // off by one.
  for (const int64_t budget : {lengths[0] - 1, lengths[0], lengths[0] + 3, lengths[150] - 1,
                               lengths[150], lengths[298], lengths[299], lengths[299] + 1000}) {
    SCOPED_TRACE(budget);
    EXPECT_EQ(glyphsThatFit(fonts, 1, trailer, budget), bruteForce(budget));
  }
  EXPECT_EQ(glyphsThatFit(fonts, 1, trailer, lengths[0] - 1), 0u);
  EXPECT_EQ(glyphsThatFit(fonts, 1, trailer, lengths[299]), 300u);
}

TEST(RoomPlan, BudgetIsTheBlockAndItsFiller) {
  struct Case {
    const char* name;
    size_t ffRun;
  } cases[] = {{"room", 400}, {"none", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TargetFixture fx = testkit::TargetFixture::typical();
    fx.ffRun = c.ffRun;
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", fx.build());
    const codec::BlockPositions positions{static_cast<int32_t>(fx.blockStart()),
                                          static_cast<int32_t>(fx.chainEnd()),
                                          static_cast<int32_t>(fx.tailStart())};
    auto budget = blockBudget(fs, "T.DAT", positions);
    ASSERT_TRUE(budget.ok()) << budget.status().report();
    // Signed, since the room to grow can be negative.
    EXPECT_EQ(*budget, static_cast<int64_t>(fx.blockLength() + fx.tailStart() - 16) -
                           static_cast<int64_t>(fx.chainEnd()));
  }
  testkit::MemoryFileSystem fs;
  EXPECT_FALSE(blockBudget(fs, "MISSING.DAT", {100, 2000, 3000}).ok());
}

TEST(RoomPlan, FittingTextNamesTheCodesKept) {
  const FontTable fonts = storeWith(20);  // glyph 11 is 0x2C: one gap before it
  // Keeping 12 ends at glyphs[11]: 0x20 + 11 + 11 / 7 = 0x2C.
  EXPECT_EQ(fittingText(fonts, 1, 12), "the first 12 codes of font 1, 0x0020-0x002C, would fit");
  EXPECT_EQ(fittingText(fonts, 1, 1), "only the first code of font 1, 0x0020, would fit");
  EXPECT_EQ(fittingText(fonts, 1, 0), "not even the first code of font 1, 0x0020, would fit");
}

}  // namespace
}  // namespace room
