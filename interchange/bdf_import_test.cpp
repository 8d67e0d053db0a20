/*
 * Tests the BDF import by building small fonts as text, parsing them with the real parser and
 * checking the glyph cells or the messages that come out. The tests cover placement, code order,
 * the choice of height code, and what is refused or changed. The table of misfits runs each font
 * twice, strictly and with fitting, so that a refusal and its matching change are checked on the
 * same input.
 */
#include "interchange/bdf_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interchange {
namespace {

// One glyph of a BDF font, as text.
struct GlyphText {
  // Used both for the glyph's name, as "g65", and for its ENCODING. A value of -1 makes a glyph
  // without a code.
  int code;
  int dwidth;
  std::string bbx;                // "w h x y"
  std::vector<std::string> rows;  // hex
  std::string extra = "";         // more lines inside the glyph
};

// Builds a whole BDF file. There is no FONTBOUNDINGBOX, so the font's height can come from the two
// properties alone. `properties` and each glyph's `extra` are pasted in as they are and must end
// their own lines with a newline; `extra` lands before ENCODING.
std::string bdf(int ascent, int descent, const std::vector<GlyphText>& glyphs,
                const std::string& properties = "") {
  std::string s = "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(ascent) +
                  "\nFONT_DESCENT " + std::to_string(descent) + "\n" + properties +
                  "ENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
  for (const GlyphText& g : glyphs) {
    s += "STARTCHAR g" + std::to_string(g.code) + "\n" + g.extra + "ENCODING " +
         std::to_string(g.code) + "\nDWIDTH " + std::to_string(g.dwidth) + " 0\nBBX " + g.bbx +
         "\nBITMAP\n";
    for (const std::string& r : g.rows) s += r + "\n";
    s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

// Text that does not parse fails the test here, so a mistake in a test's BDF is not taken for a
// refusal by the importer.
io::Result<ImportedGlyphs> import(const std::string& text, bool fit) {
  auto font = parseBdf(text, "f.bdf");
  EXPECT_TRUE(font.ok()) << font.status().report();
  if (!font.ok()) return font.status();
  return importBdfGlyphs(*font, "f.bdf", fit);
}

// Column x is bit x of a row, so the picture is mirrored in the numbers. E0 sets bitmap columns 0
// to 2, which the x offset moves to 1 to 3, giving 0b1110; A0 sets columns 0 and 2, giving 0b1010.
TEST(BdfImport, PlacesTheBitmapByItsOffsetsFromTheBaseline) {
  // A 3 x 2 bitmap one column in and two rows below the baseline of an 11 + 2 font: its
  // top row is cell row 11 - (-2 + 2) = 11.
  auto got = import(bdf(11, 2, {{65, 6, "3 2 1 -2", {"E0", "A0"}}}), false);
  ASSERT_TRUE(got.ok()) << got.status().report();
  ASSERT_EQ(got->glyphs.size(), 1u);
  const fontstore::Glyph& g = got->glyphs[0];
  EXPECT_EQ(g.code, 65);
  EXPECT_EQ(g.width, 6);
  EXPECT_EQ(g.heightCode, 169);
  EXPECT_EQ(g.rowOffset, 0);
  for (int r = 0; r < 13; ++r)
    EXPECT_EQ(g.rows[r], r == 11 ? 0b1110 : r == 12 ? 0b1010 : 0) << "row " << r;
}

TEST(BdfImport, GlyphsComeInCodeOrder) {
  // An empty box needs no bitmap rows, which keeps a glyph short when its pixels don't matter.
  auto got = import(
      bdf(8, 0, {{66, 2, "0 0 0 0", {}}, {7, 2, "0 0 0 0", {}}, {300, 2, "0 0 0 0", {}}}), false);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->glyphs.size(), 3u);
  EXPECT_EQ(got->glyphs[0].code, 7);
  EXPECT_EQ(got->glyphs[1].code, 66);
  EXPECT_EQ(got->glyphs[2].code, 300);
}

// Each font is one glyph as tall as the font. Code 6 stands for 8 rows, so as the property of a
// 13-row font it gives way to the default 169. Code 197 in a comment applies to the glyph alone
// and makes it 6 rows tall inside the 13.
TEST(BdfImport, HeightCodeFromCommentPropertyOrDefault) {
  struct Case {
    const char* name;
    int height;
    std::string property;
    std::string comment;
    int expectedCode;
    int expectedRowsSet;  // rows of the full-height bitmap that stay
  } cases[] = {
      {"default 13", 13, "", "", 169, 13},
      {"default 8", 8, "", "", 6, 8},
      {"default 6", 6, "", "", 197, 6},
      {"property", 13, "FONTBLOCK_HEIGHT_CODE 170\n", "", 170, 13},
      {"property of another height is ignored", 13, "FONTBLOCK_HEIGHT_CODE 6\n", "", 169, 13},
      {"comment gives a lower glyph", 13, "", "COMMENT fontblock heightCode 197\n", 197, 6},
  };
  for (const Case& c : cases) {
    // Only the rows inside the glyph's height are set, so a lower glyph loses none.
    std::vector<std::string> rows(static_cast<size_t>(c.expectedRowsSet), "80");
    // Blank rows fill the bitmap up to its BBX height, as the parser refuses a BITMAP with fewer
    // rows than that.
    rows.resize(static_cast<size_t>(c.height), "00");
    const std::string bbx = "1 " + std::to_string(c.height) + " 0 0";
    auto got = import(bdf(c.height, 0, {{1, 4, bbx, rows, c.comment}}, c.property), false);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.status().report();
    EXPECT_EQ(got->glyphs[0].heightCode, c.expectedCode) << c.name;
    // Goes through all 13 stored rows even for lower fonts, so a stray pixel below the font's
    // height would show.
    for (int r = 0; r < 13; ++r)
      EXPECT_EQ(got->glyphs[0].rows[r], r < c.expectedRowsSet ? 1 : 0) << c.name << " row " << r;
  }
}

TEST(BdfImport, RefusesWhatDoesNotFitAndFitChangesIt) {
  std::vector<GlyphText> many;
  // Codes 0 to 800 make 801 glyphs, one more than a font holds, so the one left out is code 800,
  // or 0x0320.
  for (int code = 0; code < 801; ++code) many.push_back({code, 3, "0 0 0 0", {}});
  // Offsets in the table are chosen to land just outside. In "pixel above the cell", y offset 13
  // and height 1 under ascent 13 give row 13 - (13 + 1) = -1. In "pixel right of the cell", byte
  // 10 sets column 3 of a glyph 3 wide.
  struct Case {
    const char* name;
    std::string text;
    const char* refusal;
    const char* change;  // the line --fit reports; nullptr when --fit is refused too
  } cases[] = {
      {"font too tall", bdf(14, 2, {{65, 4, "1 1 0 -2", {"80"}}}),
       "the font is 16 rows tall (FONT_ASCENT 14 + FONT_DESCENT 2)",
       "font height 16 made 13 by cutting rows"},
      {"font height between two", bdf(7, 0, {{65, 4, "1 1 0 0", {"80"}}}),
       "the font is 7 rows tall", "font height 7 made 8 by adding blank rows"},
      {"too wide", bdf(13, 0, {{65, 15, "15 1 0 0", {"FFFE"}}}),
       "glyph \"g65\" (code 0x0041) is 15 pixels wide",
       "glyph \"g65\" (code 0x0041): width 15 made 13"},
      {"too narrow", bdf(13, 0, {{65, 1, "1 1 0 0", {"80"}}}), "is 1 pixels wide",
       "width 1 made 2"},
      {"pixel right of the cell", bdf(13, 0, {{65, 3, "4 1 0 0", {"10"}}}),
       "has a set pixel at column 3, row 12 of its cell, outside its 3 x 13 pixels",
       "glyph \"g65\" (code 0x0041): 1 set pixel outside its 3 x 13 cell dropped"},
      {"pixel above the cell", bdf(13, 0, {{65, 3, "1 1 0 13", {"80"}}}), "row -1 of its cell",
       "1 set pixel outside"},
      {"no code", bdf(13, 0, {{-1, 3, "0 0 0 0", {}}, {5, 3, "0 0 0 0", {}}}),
       "has no character code", "left out: it has no character code"},
      {"code too big", bdf(13, 0, {{65536, 3, "0 0 0 0", {}}, {5, 3, "0 0 0 0", {}}}),
       "has a code above 0xFFFF", "left out: it has a code above 0xFFFF"},
      {"code twice", bdf(13, 0, {{9, 3, "0 0 0 0", {}}, {9, 4, "0 0 0 0", {}}}),
       "repeats a code that an earlier glyph has", "left out: an earlier glyph has its code"},
      {"801 glyphs", bdf(13, 0, many), "the font has 801 glyphs; a font holds at most 800",
       "1 glyphs from code 0x0320 on left out"},
      {"no glyphs", bdf(13, 0, {}), "no glyph to import", nullptr},
      {"comment taller than the font",
       bdf(8, 0, {{65, 3, "0 0 0 0", {}, "COMMENT fontblock heightCode 170\n"}}),
       "has heightCode 170 (13 rows), taller than the font's 8 rows",
       "heightCode 170 made 6, the font's"},
  };
  for (const Case& c : cases) {
    auto strict = import(c.text, false);
    ASSERT_TRUE(strict.status().isRefused()) << c.name;
    EXPECT_NE(strict.status().text().find(c.refusal), std::string::npos)
        << c.name << ": " << strict.status().text();
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // checks that the message begins with the file name.
    EXPECT_EQ(strict.status().text().rfind("f.bdf: ", 0), 0u) << c.name;

    auto fitted = import(c.text, true);
    // The font without glyphs has nothing that fitting could keep, so the second run must be
    // refused as well.
    if (!c.change) {
      EXPECT_TRUE(fitted.status().isRefused()) << c.name;
      continue;
    }
    ASSERT_TRUE(fitted.ok()) << c.name << ": " << fitted.status().report();
    bool found = false;
    // Looks through all the lines because one font can cause several changes. The 16-row font is
    // cut to 13, and its pixel in row 15 is then reported as dropped.
    for (const std::string& line : fitted->changes)
      found = found || line.find(c.change) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": "
                       << (fitted->changes.empty() ? "no change reported" : fitted->changes[0]);
    // Whatever was changed, the glyphs that come out must be within the store's own limits.
    for (const fontstore::Glyph& g : fitted->glyphs) {
      EXPECT_GE(g.width, 2) << c.name;
      EXPECT_LE(g.width, 13) << c.name;
    }
    EXPECT_LE(fitted->glyphs.size(), 800u) << c.name;
  }
}

TEST(BdfImport, FitKeepsTheTopOfACutFontAndTheFirstOfARepeatedCode) {
  std::vector<std::string> rows(16, "00");
  rows[0] = "80";
  rows[15] = "40";  // in the last row, which the cut to 13 drops
  // The second glyph with code 9 differs in width, 4 against 3, so the width checked below tells
  // which of the two was kept.
  auto got = import(bdf(16, 0, {{9, 3, "2 16 0 0", rows}, {9, 4, "0 0 0 0", {}}}), true);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->glyphs.size(), 1u);
  EXPECT_EQ(got->glyphs[0].width, 3);
  EXPECT_EQ(got->glyphs[0].heightCode, 169);
  EXPECT_EQ(got->glyphs[0].rows[0], 1);
  for (int r = 1; r < 13; ++r) EXPECT_EQ(got->glyphs[0].rows[r], 0);
}

}  // namespace
}  // namespace interchange
