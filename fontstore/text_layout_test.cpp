#include "fontstore/text_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "fontstore/glyph_transform.h"
#include "testkit/test_fonts.h"

namespace fontstore {
namespace {

using testkit::fontOf;
using testkit::glyph;
using testkit::kHeight6;

TEST(TextLayout, PlacesEveryGlyphOfEachCodeOneAfterTheOther) {
  // 0x42 twice in the font; 0x43 missing.
  const Font font = fontOf({glyph(0x41, 3, kHeight6), glyph(0x42, 5, kHeight6),
                            glyph(0x20, 2, kHeight6), glyph(0x42, 4, kHeight6)});
  const std::vector<uint16_t> codes = {0x42, 0x43, 0x41, 0x20, 0x41};
  const std::vector<PlacedGlyph> placed = layoutText(font, codes);
  struct Expected {
    int glyph, x, codeIndex;
  };
  const std::vector<Expected> expected = {{1, 0, 0}, {3, 5, 0}, {0, 9, 2}, {2, 12, 3}, {0, 14, 4}};
  ASSERT_EQ(placed.size(), expected.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(placed[i].glyph, expected[i].glyph) << i;
    EXPECT_EQ(placed[i].x, expected[i].x) << i;
    EXPECT_EQ(placed[i].codeIndex, expected[i].codeIndex) << i;
  }
  EXPECT_EQ(codeAdvance(font, 0x42), 9);
  EXPECT_EQ(codeAdvance(font, 0x43), 0);
  EXPECT_TRUE(hasCode(font, 0x20));
  EXPECT_FALSE(hasCode(font, 0x43));
}

TEST(TextLayout, FontHeightIsTheTallestGlyph) {
  Font font = fontOf({glyph(0x41, 3, kHeight6), glyph(0x42, 5, kHeight6)});
  EXPECT_EQ(fontHeight(font), 6);
  font.glyphs[1].heightCode = 170;
  EXPECT_EQ(fontHeight(font), 13);
  EXPECT_EQ(fontHeight(fontOf({})), 0);
}

}  // namespace
}  // namespace fontstore
