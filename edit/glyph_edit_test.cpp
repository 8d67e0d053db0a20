/*
 * Tests adding, removing and recoding glyphs on small fonts built from lists of codes. codesOf
 * gives the resulting order, and the number font() puts in row 0 tells which original glyph a
 * record came from, so the tests can see that pixels moved along with the code. Refusals are run
 * from one table that also checks that the codes stayed the same.
 */
#include "edit/glyph_edit.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/test_fonts.h"

namespace edit {
namespace {

using fontstore::Font;
using fontstore::Glyph;

using testkit::codesOf;

// A font of blank glyphs with these codes (width 4, heightCode `heightCode`); glyph i
// has row 0 = i + 1, so that moves can be followed.
Font font(const std::vector<uint16_t>& codes, uint8_t heightCode = 169) {
  std::vector<Glyph> glyphs;
  for (size_t i = 0; i < codes.size(); ++i)
    glyphs.push_back(testkit::glyph(codes[i], 4, heightCode, {static_cast<uint16_t>(i + 1)}));
  return testkit::fontOf(glyphs);
}

TEST(GlyphEdit, AddGoesAfterTheLastLowerCode) {
  struct Case {
    const char* name;
    std::vector<uint16_t> before;
    uint16_t code;
    std::vector<uint16_t> after;
  } cases[] = {
      {"middle", {10, 20, 30}, 25, {10, 20, 25, 30}},
      {"first when none is lower", {10, 20}, 5, {5, 10, 20}},
      {"last", {10, 20}, 99, {10, 20, 99}},
      {"after the last lower one, not the first", {10, 50, 20, 60}, 30, {10, 50, 20, 30, 60}},
      {"empty font", {}, 7, {7}},
  };
  for (const Case& c : cases) {
    Font f = font(c.before);
    // Height 8 must give height code 6, although the glyphs already there have 169.
    ASSERT_TRUE(addGlyph(f, c.code, 5, 8).ok()) << c.name;
    EXPECT_EQ(codesOf(f), c.after) << c.name;
    // Still finds the place after the add: an equal code is not lower, so the index is that of the
    // added glyph itself.
    const Glyph& added = f.glyphs[static_cast<size_t>(insertionIndex(f, c.code))];
    EXPECT_EQ(added.code, c.code) << c.name;
    EXPECT_EQ(added.width, 5);
    EXPECT_EQ(added.heightCode, 6);
    for (uint16_t row : added.rows) EXPECT_EQ(row, 0);
  }
}

TEST(GlyphEdit, AddTakesTheFontsHeightCode) {
  // A 13-row glyph takes over the 170 already used in this font. No glyph here has 6 rows, so
  // height 6 gets 197.
  Font f = font({1, 2, 3}, 170);
  ASSERT_TRUE(addGlyph(f, 4, 3, 13).ok());
  EXPECT_EQ(f.glyphs[3].heightCode, 170);
  ASSERT_TRUE(addGlyph(f, 5, 3, 6).ok());
  EXPECT_EQ(f.glyphs[4].heightCode, 197);
}

TEST(GlyphEdit, RefusesWhatTheStoreCannotHold) {
  std::vector<uint16_t> full;
  // Codes 0 to 799 use up every record. The table adds 900, which passes the check for an existing
  // code and so reaches the one for a full font.
  for (uint16_t c = 0; c < fontstore::kMaxGlyphs; ++c) full.push_back(c);
  // Fields an operation does not use hold 0: `other` serves recode only, `width` and `height` add
  // only.
  struct Case {
    const char* name;
    std::vector<uint16_t> codes;
    int op;  // 0 add, 1 remove, 2 recode
    uint16_t code, other;
    int width, height;
    const char* message;
  } cases[] = {
      {"add a code the font has", {1, 2}, 0, 2, 0, 4, 13, "already has a glyph 0x0002"},
      {"add width 1", {1}, 0, 5, 0, 1, 13, "width 1; the font block holds widths 2 to 13"},
      {"add width 14", {1}, 0, 5, 0, 14, 13, "width 14"},
      {"add height 7", {1}, 0, 5, 0, 4, 7, "height 7; the font block holds heights 6, 8 and 13"},
      {"add to a full font", full, 0, 900, 0, 4, 13, "holds 800 glyphs"},
      {"remove a missing code", {1, 2}, 1, 3, 0, 0, 0, "no glyph 0x0003"},
      {"remove the only glyph", {1}, 1, 1, 0, 0, 0, "only glyph"},
      {"recode a missing code", {1, 2}, 2, 3, 4, 0, 0, "no glyph 0x0003"},
      {"recode onto a code the font has", {1, 2}, 2, 1, 2, 0, 0, "already has a glyph 0x0002"},
  };
  for (const Case& c : cases) {
    Font f = font(c.codes);
    const std::vector<uint16_t> before = codesOf(f);
    io::Status s = c.op == 0   ? addGlyph(f, c.code, c.width, c.height)
                   : c.op == 1 ? removeGlyph(f, c.code)
                               : recodeGlyph(f, c.code, c.other);
    ASSERT_TRUE(s.isRefused()) << c.name;
    EXPECT_NE(s.text().find(c.message), std::string::npos) << c.name << ": " << s.text();
    EXPECT_EQ(codesOf(f), before) << c.name;
  }
}

TEST(GlyphEdit, RemoveKeepsTheOthersInOrder) {
  Font f = font({10, 20, 30});
  ASSERT_TRUE(removeGlyph(f, 20).ok());
  EXPECT_EQ(codesOf(f), (std::vector<uint16_t>{10, 30}));
  // Row 0 = 3 marks the glyph that began third, so the whole record moved down, not just its code.
  EXPECT_EQ(f.glyphs[1].rows[0], 3);
}

TEST(GlyphEdit, RecodeMovesTheGlyphWithItsPixels) {
  Font f = font({10, 20, 30});
  ASSERT_TRUE(recodeGlyph(f, 10, 25).ok());
  EXPECT_EQ(codesOf(f), (std::vector<uint16_t>{20, 25, 30}));
  // Row 0 = 1 marks the glyph that began first; it now sits between 20 and 30 as 25.
  EXPECT_EQ(f.glyphs[1].rows[0], 1);
  EXPECT_EQ(f.glyphs[1].width, 4);
}

}  // namespace
}  // namespace edit
