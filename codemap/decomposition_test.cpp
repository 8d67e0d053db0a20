#include "codemap/decomposition.h"

#include <gtest/gtest.h>

#include <vector>

namespace codemap {
namespace {

std::vector<char32_t> parts(char32_t point) {
  const std::span<const char32_t> d = decomposition(point);
  return {d.begin(), d.end()};
}

TEST(Decomposition, GivesTheFullCanonicalDecomposition) {
  struct Case {
    char32_t point;
    std::vector<char32_t> parts;
  };
  const Case cases[] = {
      {0x00E9, {0x0065, 0x0301}},          // é
      {0x0105, {0x0061, 0x0328}},          // ą: a mark below
      {0x01D5, {0x0055, 0x0308, 0x0304}},  // Ǖ: Ü's own decomposition applied again
      {0x1E69, {0x0073, 0x0323, 0x0307}},  // ṩ: the dot below first, by canonical order
      {0x212B, {0x0041, 0x030A}},          // the angstrom sign, through Å
      {0x0344, {0x0308, 0x0301}},          // a combining mark of two marks
      {0x0041, {}},                        // no decomposition
      {0x00C6, {}},                        // Æ is a letter of its own
      {0x00BD, {}},                        // ½: only a <fraction> decomposition
      {0xAC00, {}},                        // a Hangul syllable: by rule, not data
      {0x1D15E, {}},                       // beyond the BMP
  };
  for (const Case& c : cases) EXPECT_EQ(parts(c.point), c.parts) << std::hex << uint32_t{c.point};
}

TEST(SpacingMark, NamesItsFormsInOrderAndItsPlace) {
  struct Case {
    char32_t mark;
    std::vector<char32_t> candidates;
    MarkPlace place;
  };
  const Case cases[] = {
      {0x0300, {0x0060}, MarkPlace::kAbove}, {0x0301, {0x00B4, 0x0027}, MarkPlace::kAbove},
      {0x0302, {0x005E}, MarkPlace::kAbove}, {0x0303, {0x007E}, MarkPlace::kAbove},
      {0x0304, {0x00AF}, MarkPlace::kAbove}, {0x0306, {0x02D8}, MarkPlace::kAbove},
      {0x0307, {0x02D9}, MarkPlace::kAbove}, {0x0308, {0x00A8, 0x0022}, MarkPlace::kAbove},
      {0x030A, {0x00B0}, MarkPlace::kAbove}, {0x030B, {0x02DD}, MarkPlace::kAbove},
      {0x030C, {0x02C7}, MarkPlace::kAbove}, {0x0327, {0x00B8}, MarkPlace::kBelow},
      {0x0328, {0x02DB}, MarkPlace::kBelow},
  };
  for (const Case& c : cases) {
    const std::optional<SpacingMark> m = spacingMark(c.mark);
    ASSERT_TRUE(m.has_value()) << std::hex << uint32_t{c.mark};
    EXPECT_EQ(std::vector<char32_t>(m->candidates.begin(), m->candidates.end()), c.candidates)
        << std::hex << uint32_t{c.mark};
    EXPECT_EQ(m->place, c.place) << std::hex << uint32_t{c.mark};
  }
  EXPECT_FALSE(spacingMark(0x0323).has_value());  // dot below: not one the composer knows
  EXPECT_FALSE(spacingMark(0x0041).has_value());
}

// Every mark in the decompositions of Latin-1's and Latin Extended-A's letters, the
// accented letters of the code pages, has a known spacing form.
TEST(SpacingMark, CoversTheMarksOfLatin1AndLatinExtendedA) {
  for (char32_t p = 0x00C0; p <= 0x017F; ++p) {
    for (const char32_t part : decomposition(p)) {
      if (part < 0x0300) continue;
      EXPECT_TRUE(spacingMark(part).has_value())
          << std::hex << uint32_t{p} << " " << uint32_t{part};
    }
  }
}

}  // namespace
}  // namespace codemap
