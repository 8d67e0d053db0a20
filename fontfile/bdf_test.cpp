/*
 * Checks BDF in both directions: text from the writer is split into lines and compared with exact
 * expected ones, and hand-written text is parsed and its values, or its refusal message, compared.
 * One test joins the two, sending a font through writeBdf, parseBdf and convert::fitGlyphs and
 * expecting the same visible glyphs back. Another parses the same text whole and with a row
 * choice, the whole reading being the measure for the other. Results are asserted ok before they
 * are dereferenced, as a failed ASSERT leaves the test at once.
 */
#include "fontfile/bdf.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "convert/fit.h"
#include "testkit/test_fonts.h"

namespace fontfile {
namespace {

using fontstore::Font;
using fontstore::Glyph;
using testkit::glyph;

// The tests' font: `glyphs`, named as the header's FAMILY_NAME shows.
Font font(const std::vector<Glyph>& glyphs) { return testkit::fontOf(glyphs, "Test Font"); }

// Empty lines are kept and a '\r' would stay on its line. Text after the last newline is dropped,
// so an unterminated last line would not be found.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The block of lines from "STARTCHAR <name>" to its ENDCHAR.
std::vector<std::string> glyphLines(const std::string& text, const std::string& name) {
  std::vector<std::string> all = linesOf(text), out;
  bool in = false;
  for (const std::string& l : all) {
    // The whole line must match: "uni0003" does not find "STARTCHAR uni0003.hc197". Without a
    // match the result is empty.
    if (l == "STARTCHAR " + name) in = true;
    if (in) out.push_back(l);
    if (in && l == "ENDCHAR") break;
  }
  return out;
}

// Bit 0 of a stored row is its leftmost pixel, while BDF puts that pixel in the top bit of the
// first byte. So 0x101, columns 0 and 8, becomes 8080, and 0x001, column 0 alone, becomes 8000.
// SWIDTH is the width in thousandths of the font's height, rounded: (9 * 1000 + 6) / 13 = 692.
TEST(BdfWriter, WritesTheFieldsPeersNeed) {
  // Width 9 needs two bytes a row; the second byte holds column 8 in its top bit.
  const Font f = font({glyph(0x41, 9, 169, {0x1FF, 0x101, 0x001})});
  auto text = writeBdf(f, 2, "T.DAT");
  ASSERT_TRUE(text.ok()) << text.status().report();
  const std::vector<std::string> g = glyphLines(*text, "uni0041");
  const std::vector<std::string> expected = {"STARTCHAR uni0041",
                                             "ENCODING 65",
                                             "SWIDTH 692 0",
                                             "DWIDTH 9 0",
                                             "BBX 9 13 0 0",
                                             "BITMAP",
                                             "FF80",
                                             "8080",
                                             "8000"};
  // The 13-row box leaves ten blank rows and ENDCHAR after the nine lines listed, 20 in all. This
  // is asserted first because the loops below index g up to 18.
  ASSERT_GE(g.size(), expected.size() + 11);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g[i], expected[i]);
  for (size_t i = expected.size(); i < expected.size() + 10; ++i)
    EXPECT_EQ(g[i], "0000") << "row " << i;
  EXPECT_EQ(g.back(), "ENDCHAR");

  // Each is sought as a whole line, since a plain text search would also take CHARS 12 for CHARS
  // 1. At 72 dpi a row is one point, so 13 rows give POINT_SIZE 130 in tenths. The count after
  // STARTPROPERTIES changes with the writer's list of properties.
  for (const char* line :
       {"SIZE 13 72 72", "FONTBOUNDINGBOX 9 13 0 0", "FONT_ASCENT 13", "FONT_DESCENT 0",
        "PIXEL_SIZE 13", "POINT_SIZE 130", "RESOLUTION_X 72", "RESOLUTION_Y 72", "SPACING \"P\"",
        "CHARSET_REGISTRY \"ISO10646\"", "CHARSET_ENCODING \"1\"", "FAMILY_NAME \"Test Font\"",
        "_FONTBLOCK_HEIGHT_CODE 169", "CHARS 1", "STARTPROPERTIES 17", "ENDFONT"}) {
    const auto lines = linesOf(*text);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

// The font's code is the one used most among its tallest glyphs, here 170; 197 gives only 6 rows
// and is not counted. Glyph 3 therefore carries its own code, and its box is raised by 13 - 6 = 7
// rows to keep its top level with the others.
TEST(BdfWriter, LowerGlyphKeepsItsTopAndItsHeightCodeInAComment) {
  const Font f = font({glyph(1, 3, 170, {7}), glyph(2, 3, 170, {}), glyph(3, 4, 197, {0xF})});
  auto text = writeBdf(f, 0, "T.DAT");
  ASSERT_TRUE(text.ok());
  // The code goes into the name, which other editors keep, and into a comment after
  // ENCODING (X's ucs2any stops at a comment before it).
  const std::vector<std::string> g = glyphLines(*text, "uni0003.hc197");
  // The comment moves the later fields down by one: BBX is at index 5 here, while uni0001, without
  // a comment, has SWIDTH at index 2.
  ASSERT_GE(g.size(), 6u);
  EXPECT_EQ(g[1], "ENCODING 3");
  EXPECT_EQ(g[2], "COMMENT fontblock heightCode 197");
  EXPECT_EQ(g[5], "BBX 4 6 0 7");
  // The font's own code needs neither.
  EXPECT_EQ(glyphLines(*text, "uni0001")[2], "SWIDTH 231 0");
}

TEST(BdfWriter, WarnsOfACodeTheFontHasTwice) {
  EXPECT_FALSE(repeatedCodeWarning(font({glyph(1, 3, 169, {}), glyph(2, 3, 169, {})}), 0));
  // The two glyphs 0x41 differ in width and still count as a repeat: only the code is compared.
  // The font number in the message is the index passed in.
  auto warning = repeatedCodeWarning(
      font({glyph(1, 3, 169, {}), glyph(0x41, 3, 169, {}), glyph(0x41, 4, 169, {})}), 2);
  ASSERT_TRUE(warning);
  EXPECT_EQ(*warning,
            "font 2 has code 0x0041 more than once; its BDF file is written, but importing it "
            "is refused");
}

// Height code 0 gives no rows, so the pixels set in row 0 do not count. The writer must refuse
// before any glyph record, where SWIDTH is divided by the font's height.
TEST(BdfWriter, RefusesAFontWithoutRows) {
  auto text = writeBdf(font({glyph(1, 3, 0, {7})}), 1, "T.DAT");
  ASSERT_TRUE(text.status().isRefused());
  EXPECT_NE(text.status().text().find("Font 1"), std::string::npos);
}

TEST(Bdf, WrittenFontImportsBackGlyphForGlyph) {
  // Every width, the three heights with two codes for 13 rows, pixels in the last column
  // and the last row, and bits outside the glyph that do not belong to it.
  std::vector<Glyph> glyphs;
  // 1 << (w - 1) is the last column of width w, and 0x5555 has bit 14 set, past even the widest
  // glyph. The codes rise down the list, which lets the loop below compare by index.
  for (uint8_t w = 2; w <= 13; ++w) {
    glyphs.push_back(glyph(
        static_cast<uint16_t>(0x100 + w), w, w % 2 ? 170 : 169,
        {static_cast<uint16_t>(1u << (w - 1)), 0x5555, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0003}));
  }
  // The last row given here and in the next glyph is the last its height code allows: index 7 of 8
  // rows for code 6, index 5 of 6 rows for code 197.
  glyphs.push_back(glyph(0x2000, 5, 6, {0x1F, 0, 0, 0, 0, 0, 0, 0x11}));
  glyphs.push_back(glyph(0x2001, 4, 197, {0x9, 0, 0, 0, 0, 0x6}));
  // Codes 169 and 170 have six glyphs each so far; this one makes 169 the font's code. The glyphs
  // with 170, equally 13 rows high, then come back right only through their own code in the
  // record.
  glyphs.push_back(glyph(0xFFFF, 2, 169, {3}));
  const Font f = font(glyphs);

  auto text = writeBdf(f, 0, "T.DAT");
  ASSERT_TRUE(text.ok());
  auto parsed = parseBdf(*text, "font0.bdf");
  ASSERT_TRUE(parsed.ok()) << parsed.status().report();
  // False asks for a strict import, so nothing may be adjusted to make the glyphs fit, and the
  // list of changes must be empty.
  auto imported = convert::fitGlyphs(*parsed, "font0.bdf", false);
  ASSERT_TRUE(imported.ok()) << imported.status().report();
  EXPECT_TRUE(imported->changes.empty());
  ASSERT_EQ(imported->glyphs.size(), glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& want = glyphs[i];
    const Glyph& got = imported->glyphs[i];
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.heightCode, want.heightCode) << "glyph " << want.code;
    for (int r = 0; r < fontstore::kGlyphRows; ++r) {
      // The writer puts out only pixels inside the box, so the stray bits are masked off before
      // comparing: at width 5, 0x5555 & 0x1F = 0x15.
      const uint16_t visible = r < fontstore::glyphHeight(want)
                                   ? static_cast<uint16_t>(want.rows[r] & ((1u << want.width) - 1))
                                   : uint16_t{0};
      EXPECT_EQ(got.rows[r], visible) << "glyph " << want.code << " row " << r;
    }
  }
}

TEST(BdfParser, ReadsWhatPeersWrite) {
  const std::string text =
      "COMMENT before the start\n"
      "STARTFONT 2.1\r\n"
      "FONTBOUNDINGBOX 6 13 0 -2\n"
      "STARTPROPERTIES 3\n"
      "FAMILY_NAME \"Say \"\"hi\"\"\"\n"
      "FONT_ASCENT 11\n"
      "FONT_DESCENT 2\n"
      "ENDPROPERTIES\n"
      "CHARS 2\n"
      "STARTCHAR two words\n"
      "ENCODING -1 300\n"
      "SWIDTH 480 0\n"
      "DWIDTH 6 0\n"
      "BBX 6 2 0 -2\n"
      "BITMAP\n"
      "fc00\n"  // longer than the box: cut
      "8\n"     // short: the high nibble
      "ENDCHAR\n"
      "STARTCHAR nocode\n"
      "ENCODING -1\n"
      "BBX 0 0 0 0\n"
      "BITMAP\n"
      "ENDCHAR\n"
      "ENDFONT\n";
  auto font = parseBdf(text, "x.bdf");
  ASSERT_TRUE(font.ok()) << font.status().report();
  EXPECT_EQ(font->properties.at("FAMILY_NAME"), "Say \"hi\"");
  EXPECT_EQ(font->fontAscent, 11);
  // Taken from the fourth number of FONTBOUNDINGBOX, not from a glyph's BBX.
  EXPECT_EQ(font->boxY, -2);
  ASSERT_EQ(font->glyphs.size(), 2u);
  const RasterGlyph& g = font->glyphs[0];
  EXPECT_EQ(g.name, "two words");
  // After -1, the second number of ENCODING is the code; the glyph below with -1 alone has none.
  EXPECT_EQ(g.encoding, 300);
  EXPECT_EQ(g.dwidth, 6);
  // Row fc00 is cut to the six pixels of FC, and the lone digit 8 sets column 0 only.
  EXPECT_TRUE(g.pixel(0, 0) && g.pixel(5, 0) && g.pixel(0, 1));
  EXPECT_FALSE(g.pixel(6, 0) || g.pixel(1, 1));
  EXPECT_FALSE(font->glyphs[1].encoding.has_value());
}

TEST(BdfParser, ARowChoiceKeepsTheRowsAWholeReadingGivesAndCountsTheInkOfOthers) {
  // Three glyphs, their rows kept, counted and left out; in every spelling of the rows.
  const std::string glyphs[] = {"STARTCHAR a\nENCODING 65\nBBX 4 2 0 0\nBITMAP\n",
                                "STARTCHAR b\nENCODING 66\nBBX 6 3 0 -1\nBITMAP\n",
                                "STARTCHAR c\nENCODING 67\nBBX 4 1 0 0\nBITMAP\n"};
  struct Case {
    const char* what;
    std::string rows[3];  // each glyph's rows, as the file spells them
    std::string eol;
    std::map<int64_t, int64_t> ink;  // glyph b's set pixels within its box, by row
  };
  // The ink's keys fall from the box's upper edge, offset -1 plus height 3 = 2. FC, 84 and 30 have
  // 6, 2 and 2 set pixels. In the last case 03 sets only columns 6 and 7, outside the width of 6,
  // and a row without ink gets no entry.
  const Case cases[] = {
      {"plain", {"F0\n90\n", "FC\n84\n30\n", "F0\n"}, "\n", {{2, 6}, {1, 2}, {0, 2}}},
      {"CR LF", {"F0\r\n90\r\n", "FC\r\n84\r\n30\r\n", "F0\r\n"}, "\r\n", {{2, 6}, {1, 2}, {0, 2}}},
      {"blank lines, indents, words after",
       {"\n  F0 x\n\t90\n\n", " FC\n\n84\t1\n30\n", "F0\n"},
       "\n",
       {{2, 6}, {1, 2}, {0, 2}}},
      {"rows past the box, short rows",
       {"F0FF\n9\n", "FFFF\n8\n03\n", "F\n"},
       "\n",
       {{2, 6}, {1, 1}}},
  };
  for (const Case& c : cases) {
    std::string text = "STARTFONT 2.1" + c.eol + "CHARS 3" + c.eol;
    for (int k = 0; k < 3; ++k) text += glyphs[k] + c.rows[k] + "ENDCHAR" + c.eol;
    text += "ENDFONT" + c.eol;
    auto whole = parseBdf(text, "f.bdf");
    ASSERT_TRUE(whole.ok()) << c.what << ": " << whole.status().report();
    // The callback sees the glyphs without their rows and answers with one RowUse for each, in
    // file order.
    auto chosen = parseBdf(text, "f.bdf", [](const RasterFont& f) {
      EXPECT_EQ(f.glyphs[0].rowCount(), 0u);
      return std::vector<RowUse>{RowUse::kRows, RowUse::kInk, RowUse::kNone};
    });
    ASSERT_TRUE(chosen.ok()) << c.what << ": " << chosen.status().report();
    ASSERT_EQ(chosen->glyphs.size(), 3u) << c.what;
    EXPECT_EQ(chosen->glyphs[0].bits, whole->glyphs[0].bits) << c.what;
    EXPECT_EQ(chosen->glyphs[0].rowEnds, whole->glyphs[0].rowEnds) << c.what;
    EXPECT_EQ(chosen->inkLeftOut, c.ink) << c.what;
    // Counted and left-out glyphs both stay in the list without rows, so indexes still agree with
    // the whole reading.
    for (size_t k : {1u, 2u}) EXPECT_EQ(chosen->glyphs[k].rowCount(), 0u) << c.what;
    EXPECT_EQ(chosen->glyphs[2].name, "c") << c.what;
  }
}

TEST(BdfParser, RefusesWhatIsNotBdf) {
  const std::string head = "STARTFONT 2.1\nSTARTCHAR a\nENCODING 65\nDWIDTH 2 0\n";
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"no STARTFONT", "FONT x\n", "line 1: not a BDF file"},
      {"empty file", "", "no STARTFONT"},
      {"BITMAP before BBX", head + "BITMAP\n", "line 5: glyph \"a\" has a BITMAP before its BBX"},
      {"no BITMAP", head + "BBX 2 1 0 0\nENDCHAR\n", "line 6: glyph \"a\" has no BITMAP"},
      {"row not hex", head + "BBX 2 1 0 0\nBITMAP\nZZ\nENDCHAR\n",
       "line 7: glyph \"a\" has a bitmap row that is not hex"},
      {"ends inside a glyph", head + "BBX 2 1 0 0\nBITMAP\n80\n", "ends inside glyph \"a\""},
      {"bad BBX", head + "BBX 2 x 0 0\n", "line 5: BBX needs"},
      {"bad heightCode comment", head + "COMMENT fontblock heightCode 300\n",
       "line 5: a heightCode comment"},
      // bdftopcf refuses these too; read on, their pixels would land in the wrong rows.
      {"fewer rows than the box", head + "BBX 2 2 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n",
       "line 8: glyph \"a\" has 1 bitmap rows, fewer than its BBX height 2"},
      {"more rows than the box", head + "BBX 2 1 0 0\nBITMAP\n80\n40\nENDCHAR\nENDFONT\n",
       "line 8: glyph \"a\" has more bitmap rows than its BBX height 1"},
      {"CHARS too high",
       "STARTFONT 2.1\nCHARS 2\n" + head.substr(14) + "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n",
       "line 2: CHARS says 2 glyphs; the file holds 1"},
      {"CHARS too low",
       "STARTFONT 2.1\nCHARS 0\n" + head.substr(14) + "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\nENDFONT\n",
       "line 2: CHARS says 0 glyphs; the file holds 1"},
      {"CHARS no number", "STARTFONT 2.1\nCHARS x\n", "line 2: CHARS needs a number"},
      {"no ENDFONT", head + "BBX 2 1 0 0\nBITMAP\n80\nENDCHAR\n",
       "line 8: the file ends without ENDFONT"},
  };
  // Too few rows are reported at ENDCHAR, a row too many at that row, and a wrong CHARS at its own
  // line, although the count is known only later. Messages are matched in part, so the file name
  // and any further wording stay free.
  for (const Case& c : cases) {
    auto font = parseBdf(c.text, "x.bdf");
    ASSERT_TRUE(font.status().isRefused()) << c.name;
    EXPECT_NE(font.status().text().find(c.message), std::string::npos)
        << c.name << ": " << font.status().text();
  }
}

}  // namespace
}  // namespace fontfile
