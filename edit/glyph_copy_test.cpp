/*
 * Tests copying glyphs between fonts, restoring one glyph from an earlier state of its font, and
 * transforming glyphs in place. font() marks each glyph through row 0 and glyphs() lists the
 * result as "code:row0", so one comparison checks order, codes and whose pixels arrived. The calls
 * under test change the font passed to them, so table cases start from a fresh font or a copy.
 * Several refusals are followed by a check that the font is as it was.
 */
#include "edit/glyph_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/font_transform.h"
#include "testkit/test_fonts.h"

namespace edit {
namespace {

using fontstore::Font;
using fontstore::Glyph;

// Field order matters because the tests fill this by position: {66, 169, 100} is code 66, height
// code 169 and row 0 = 100, with the width left at 4.
struct GlyphShape {
  uint16_t code;
  uint8_t heightCode = 169;
  uint16_t row0 = 0;  // row 0's bits, to follow a glyph
  uint8_t width = 4;
};

Font font(const std::vector<GlyphShape>& shapes) {
  std::vector<Glyph> glyphs;
  for (const GlyphShape& s : shapes) {
    glyphs.push_back(testkit::glyph(s.code, s.width, s.heightCode, {s.row0}));
    // Set whatever the height code, so an 8-row glyph also gets a bit below its own rows.
    glyphs.back().rows[12] = 0x1;  // the 13th row, cut when the glyph is made shorter
  }
  return testkit::fontOf(glyphs);
}

// "code:row0" for each glyph, in store order.
std::vector<std::string> glyphs(const Font& f) {
  // Heights and the other rows do not show here, so tests that care about them check them
  // separately.
  std::vector<std::string> out;
  for (int i = 0; i < f.glyphCount; ++i) {
    const Glyph& g = f.glyphs[static_cast<size_t>(i)];
    out.push_back(std::to_string(g.code) + ":" + std::to_string(g.rows[0]));
  }
  return out;
}

TEST(GlyphCopy, ReplacesSameCodesAndInsertsTheRestInCodeOrder) {
  // Out of code order and with 66 twice: the first 66 (row 0 = 100) must win over the later one
  // (103).
  const Font source =
      font({{66, 169, 100}, {70, 169, 101}, {40, 169, 102}, {66, 169, 103}, {200, 169, 104}});
  struct Case {
    const char* name;
    CodeRange range;
    std::vector<std::string> expected;
    int replaced;
    int added;
  };
  // With "all", 66 is replaced and 40, 70 and 200 are new; the second 66 counts as neither, so
  // five source glyphs give 1 and 3.
  const Case cases[] = {
      {"one code, replaced in place", {66, 66}, {"10:1", "66:100", "90:3"}, 1, 0},
      {"a range: 66 replaced (the first of two), 70 inserted",
       {60, 80},
       {"10:1", "66:100", "70:101", "90:3"},
       1,
       1},
      {"all", {0, 0xFFFF}, {"10:1", "40:102", "66:100", "70:101", "90:3", "200:104"}, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f = font({{10, 169, 1}, {66, 169, 2}, {90, 169, 3}});
    auto report = copyGlyphs(f, source, c.range, false);
    ASSERT_TRUE(report.ok()) << report.status().report();
    EXPECT_EQ(glyphs(f), c.expected);
    EXPECT_EQ(report->replaced, c.replaced);
    EXPECT_EQ(report->added, c.added);
  }
}

TEST(GlyphCopy, RefusesTallerGlyphsUnlessFit) {
  const Font source = font({{65, 169, 7}, {66, 6, 8}});  // 13 rows, 8 rows
  // The tallest glyph sets the limit: 65 has 8 rows, 67 only 6. The source's 65 is therefore too
  // tall, while its 66 just fits.
  Font f = font({{65, 6, 1}, {67, 197, 2}});             // an 8-row font
  const Font before = f;
  auto refused = copyGlyphs(f, source, {65, 66}, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.status().report().find("Glyph 0x0041 is 13 rows high"), std::string::npos)
      << refused.status().report();
  EXPECT_EQ(refused.status().remedy(), io::Remedy::kFit);
  EXPECT_EQ(refused.status().remedyWords(), "would crop it at the bottom");
  // Glyph 66 would have fitted but is not added either: one glyph that is too tall refuses the
  // whole copy.
  EXPECT_EQ(glyphs(f), glyphs(before));
  EXPECT_EQ(f.glyphs[0].heightCode, 6);

  auto fitted = copyGlyphs(f, source, {65, 66}, true);
  ASSERT_TRUE(fitted.ok());
  ASSERT_EQ(fitted->changes.size(), 1u);
  EXPECT_NE(fitted->changes[0].find("0x0041"), std::string::npos);
  EXPECT_EQ(glyphs(f), (std::vector<std::string>{"65:7", "66:8", "67:2"}));
  EXPECT_EQ(f.glyphs[0].heightCode, 6) << "the font's code for 8 rows";
  EXPECT_EQ(f.glyphs[0].rows[12], 0) << "rows below the font's height are cut";
}

TEST(GlyphCopy, RefusesARangeWithoutGlyphsAndAFullFont) {
  Font f = font({{1}});
  // The source's only code, 5, lies outside the range; copying nothing is a refusal, not a report
  // of zero glyphs.
  auto none = copyGlyphs(f, font({{5}}), {6, 9}, false);
  ASSERT_FALSE(none.ok());
  EXPECT_NE(none.status().report().find("0x0006-0x0009"), std::string::npos);

  std::vector<GlyphShape> many;
  many.reserve(fontstore::kMaxGlyphs);
  // Codes 0 to 799 fill the font, each at the index equal to its code.
  for (int c = 0; c < fontstore::kMaxGlyphs; ++c) many.push_back({static_cast<uint16_t>(c)});
  Font full = font(many);
  // Replacing 5 needs no room, but 900 would be the 801st glyph, so 5 must keep row 0 = 0 instead
  // of getting 9.
  auto overflow = copyGlyphs(full, font({{900, 169, 1}, {5, 169, 9}}), {}, false);
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(full.glyphs[5].rows[0], 0) << "a refused copy leaves the font as it was";
}

TEST(GlyphRestore, TakesTheEarlierStateBack) {
  const Font earlier = font({{10, 169, 1}, {20, 169, 2}, {30, 169, 3}});
  struct Case {
    const char* name;
    std::vector<GlyphShape> now;
    uint16_t code;
    std::string expectedWord;
    std::vector<std::string> expected;
  };
  // The last case also lacks 30, which stays out because only the code asked for is restored.
  const Case cases[] = {
      {"changed, restored in place",
       {{10, 169, 1}, {20, 169, 9}, {30, 169, 3}},
       20,
       "restored",
       {"10:1", "20:2", "30:3"}},
      {"removed since, put back",
       {{10, 169, 1}, {30, 169, 3}},
       20,
       "put back",
       {"10:1", "20:2", "30:3"}},
      {"added since, removed",
       {{10, 169, 1}, {25, 169, 5}, {30, 169, 3}},
       25,
       "removed",
       {"10:1", "30:3"}},
      {"as it was", {{10, 169, 1}, {20, 169, 2}}, 20, "unchanged", {"10:1", "20:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f = font(c.now);
    auto done = restoreGlyph(f, earlier, c.code);
    ASSERT_TRUE(done.ok()) << done.status().report();
    EXPECT_EQ(*done, c.expectedWord);
    EXPECT_EQ(glyphs(f), c.expected);
  }
  Font f = font({{10}});
  EXPECT_FALSE(restoreGlyph(f, earlier, 99).ok()) << "a code neither has";
  // The earlier font lacks 10, so restoring means removing it, which would leave no glyphs.
  EXPECT_FALSE(restoreGlyph(f, font({{11}}), 10).ok()) << "the font's only glyph";
}

TEST(FontTransform, OneGlyphOrAllAndTheRefusals) {
  // Two 8-row glyphs in a 13-row font.
  Font f = font({{65, 169, 0b0011}, {66, 6, 0b0001}, {67, 6, 0}});
  // The lowest bit is the leftmost pixel: 0b0011 becomes 0b0001 and loses one pixel, and the bit
  // font() set in row 12 is the second.
  auto one = transformGlyphs(f, 65, {{fontstore::GlyphOp::kShiftLeft, 1}});
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->glyphsChanged, 1);
  ASSERT_EQ(one->lost.size(), 1u);
  EXPECT_EQ(one->lost[0], "0x0041: shift-left 1 pushed out 2 pixels");
  EXPECT_EQ(f.glyphs[0].rows[0], 0b0001);
  EXPECT_EQ(f.glyphs[1].rows[0], 0b0001) << "only the glyph asked for";
  EXPECT_EQ(f.glyphs[0].rows[12], 0) << "the 13th row's pixel went too, in the count";

  f.glyphs[0].rows[7] = 0b0100;  // below the 6 rows set-height 197 leaves

  // Without a code, all three glyphs are transformed. Only 65 reports a loss: row 7 was inside its
  // 13 rows, while row 12 was already outside the 8 rows of 66 and 67.
  auto all = transformGlyphs(f, std::nullopt,
                             {{fontstore::GlyphOp::kFlipH}, {fontstore::GlyphOp::kSetHeight, 197}});
  ASSERT_TRUE(all.ok()) << all.status().report();
  EXPECT_EQ(all->glyphsChanged, 3);
  EXPECT_EQ(all->lost, std::vector<std::string>{"0x0041: set-height 197 pushed out 1 pixel"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.glyphs[static_cast<size_t>(i)].heightCode, 197);

  struct Refusal {
    const char* name;
    std::optional<uint16_t> code;
    fontstore::GlyphTransform op;
  };
  const Refusal refusals[] = {
      {"a code the font lacks", 70, {fontstore::GlyphOp::kClear}},
      {"a shift of 0", 65, {fontstore::GlyphOp::kShiftUp, 0}},
      {"a height code taller than the font", std::nullopt, {fontstore::GlyphOp::kSetHeight, 6}},
      {"not a height code", 65, {fontstore::GlyphOp::kSetHeight, 7}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Font g = f;
    // The valid invert comes first, so an unchanged row 0 shows that a refused operation also
    // holds back the ones before it.
    EXPECT_FALSE(transformGlyphs(g, r.code, {{fontstore::GlyphOp::kInvert}, r.op}).ok());
    EXPECT_EQ(g.glyphs[0].rows[0], f.glyphs[0].rows[0]) << "a refusal changes nothing";
  }
}

}  // namespace
}  // namespace edit
