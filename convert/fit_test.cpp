/*
 * Checks how BDF text is turned into stored glyphs, both when what does not fit is refused and
 * when it is changed and reported. The tests build a small font as text, pass it through the
 * import helper, which parses and then fits it, and compare glyphs, change lines or refusal
 * messages with exact expectations. Most are tables of cases run in a loop, so a new rule usually
 * means a new row, with the case's name in the failure output. The expected numbers rest on the
 * 13, 8 and 6 row heights, widths of 2 to 13 and the limit of 800 glyphs, so a change to those
 * limits changes many rows here.
 */
#include "convert/fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fontfile/bdf.h"

namespace convert {
namespace {

// One glyph of a BDF font, as text.
struct GlyphText {
  // Also names the glyph: 65 gives "g65", which the expected messages quote. With -1 the name is
  // "g-1", which gives no code either, so the glyph stays without one.
  int code;
  int dwidth;
  // Width, height, then the offsets of the box's lower left corner from the origin; "0 0 0 0"
  // makes a glyph without ink.
  std::string bbx;                // "w h x y"
  std::vector<std::string> rows;  // hex
  // Goes in before ENCODING; each line must end with a newline of its own.
  std::string extra = "";         // more lines inside the glyph
};

// Writes no FONTBOUNDINGBOX, so the font's height can only come from the ascent and descent.
// Without extra properties the header is six lines and a glyph without rows is six more;
// expectations that quote a line number depend on this layout.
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

io::Result<FittedGlyphs> import(const std::string& text, const FitOptions& options) {
  // A parse failure fails the test here, even in cases that expect a refusal, so a refusal that
  // passes comes from the fitting and not from the parser.
  auto font = fontfile::parseBdf(text, "f.bdf");
  EXPECT_TRUE(font.ok()) << font.status().report();
  // The expectation above does not stop the helper, and a failed result holds no font to
  // dereference below.
  if (!font.ok()) return font.status();
  return fitGlyphs(*font, "f.bdf", options);
}

io::Result<FittedGlyphs> import(const std::string& text, bool fit) {
  return import(text, FitOptions{fit, std::nullopt});
}

// Rows 0 .. height-1 of a glyph one pixel wide: '#' set, anything else blank.
std::vector<std::string> column(const std::string& picture) {
  std::vector<std::string> rows;
  // 0x80 is the leftmost pixel of a BDF row. The picture must have as many characters as the BBX
  // has rows.
  for (char c : picture) rows.push_back(c == '#' ? "80" : "00");
  return rows;
}

// The rows of `g` as the same kind of picture, `height` rows.
std::string columnOf(const fontstore::Glyph& g, int height) {
  std::string out;
  // A stored row keeps column 0 in its lowest bit, the reverse of a BDF byte, so testing bit 0
  // reads back what 0x80 set at offset 0.
  for (int r = 0; r < height; ++r) out += g.rows[r] & 1 ? '#' : '.';
  return out;
}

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
  // Column n is bit n. E0 sets bitmap columns 0 to 2, which the x offset of 1 moves to columns 1
  // to 3, giving 0b1110; A0 sets 0 and 2, which become 1 and 3, giving 0b1010.
  for (int r = 0; r < 13; ++r)
    EXPECT_EQ(g.rows[r], r == 11 ? 0b1110 : r == 12 ? 0b1010 : 0) << "row " << r;
}

TEST(BdfImport, GlyphsComeInCodeOrder) {
  // The codes are out of order in the file (66, 7, 300), so the order expected below can only come
  // from the sort. Empty boxes are valid glyphs, and 2 is the least width allowed.
  auto got = import(
      bdf(8, 0, {{66, 2, "0 0 0 0", {}}, {7, 2, "0 0 0 0", {}}, {300, 2, "0 0 0 0", {}}}), false);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->glyphs.size(), 3u);
  EXPECT_EQ(got->glyphs[0].code, 7);
  EXPECT_EQ(got->glyphs[1].code, 66);
  EXPECT_EQ(got->glyphs[2].code, 300);
}

TEST(BdfImport, HeightCodeFromCommentPropertyOrDefault) {
  struct Case {
    const char* name;
    int height;
    std::string property;
    std::string comment;
    // A property counts only if its code stands for the font's own height: 170 stands for 13 rows
    // and is taken, 6 stands for 8 rows and leaves the default 169. A glyph's own code may be
    // lower than the font, so 197 makes a 6-row glyph in a 13-row font.
    int expectedCode;
    int expectedRowsSet;  // rows of the full-height bitmap that stay
  } cases[] = {
      {"default 13", 13, "", "", 169, 13},
      {"default 8", 8, "", "", 6, 8},
      {"default 6", 6, "", "", 197, 6},
      {"property", 13, "_FONTBLOCK_HEIGHT_CODE 170\n", "", 170, 13},
      {"property by its older name", 13, "FONTBLOCK_HEIGHT_CODE 170\n", "", 170, 13},
      {"property of another height is ignored", 13, "FONTBLOCK_HEIGHT_CODE 6\n", "", 169, 13},
      {"comment gives a lower glyph", 13, "", "COMMENT fontblock heightCode 197\n", 197, 6},
  };
  for (const Case& c : cases) {
    // Only the rows inside the glyph's height are set, so a lower glyph loses none.
    std::vector<std::string> rows(static_cast<size_t>(c.expectedRowsSet), "80");
    // The blank rows fill the bitmap up to its BBX height. A set pixel in them would make the
    // strict import refuse the 6-row glyph, whose cell ends above them.
    rows.resize(static_cast<size_t>(c.height), "00");
    const std::string bbx = "1 " + std::to_string(c.height) + " 0 0";
    auto got = import(bdf(c.height, 0, {{1, 4, bbx, rows, c.comment}}, c.property), false);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.status().report();
    EXPECT_EQ(got->glyphs[0].heightCode, c.expectedCode) << c.name;
    for (int r = 0; r < 13; ++r)
      EXPECT_EQ(got->glyphs[0].rows[r], r < c.expectedRowsSet ? 1 : 0) << c.name << " row " << r;
  }
}

TEST(BdfImport, RefusesWhatDoesNotFitAndFitChangesIt) {
  // Codes 0 to 800 are one more than a font holds, so 800 (0x0320) is the one left out.
  std::vector<GlyphText> many;
  many.reserve(801);
  for (int code = 0; code < 801; ++code) many.push_back({code, 3, "0 0 0 0", {}});
  // Some of the numbers: a 7-row font is one row from both 8 and 6, and the tie goes to the
  // taller. FFFE sets columns 0 to 14, so at the greatest width of 13 columns 13 and 14 are
  // dropped, which is the "2 set pixels". C0 at x offset -1 sets columns -1 and 0; moving the ink
  // one right adds one to the DWIDTH of 3 and gives width 4.
  struct Case {
    const char* name;
    std::string text;
    // Part of the message, found anywhere in it.
    const char* refusal;
    const char* change;  // the line --fit reports; nullptr when --fit is refused too
  } cases[] = {
      {"font too tall", bdf(14, 2, {{65, 4, "1 1 0 -2", {"80"}}}),
       "the font is 16 rows tall (FONT_ASCENT 14 + FONT_DESCENT 2)",
       "font height 16 made 13 by cutting 3 rows at the top, the cut that keeps the most set "
       "pixels"},
      {"font height between two", bdf(7, 0, {{65, 4, "1 1 0 0", {"80"}}}),
       "the font is 7 rows tall", "font height 7 made 8 by adding blank rows"},
      {"too wide", bdf(13, 0, {{65, 15, "15 1 0 0", {"FFFE"}}}),
       "glyph \"g65\" (code 0x0041) is 15 pixels wide",
       "glyph \"g65\" (code 0x0041): width 15 made 13"},
      {"too narrow", bdf(13, 0, {{65, 1, "1 1 0 0", {"80"}}}), "is 1 pixels wide",
       "width 1 made 2"},
      {"pixel right of the cell", bdf(13, 0, {{65, 3, "4 1 0 0", {"10"}}}),
       "has a set pixel at column 3, row 12 of its cell, outside its 3 x 13 pixels",
       "glyph \"g65\" (code 0x0041): width 3 made 4 to hold its ink"},
      {"pixel left of the origin", bdf(13, 0, {{65, 3, "2 1 -1 0", {"C0"}}}),
       "has a set pixel at column -1, row 12 of its cell",
       "glyph \"g65\" (code 0x0041): width 3 made 4 to hold its ink, its ink moved 1 right"},
      {"ink past 13 columns", bdf(13, 0, {{65, 12, "15 1 0 0", {"FFFE"}}}),
       "has a set pixel at column 12, row 12 of its cell, outside its 12 x 13 pixels",
       "glyph \"g65\" (code 0x0041): 2 set pixels outside its 13 x 13 cell dropped"},
      {"pixel above the cell", bdf(13, 0, {{65, 3, "1 1 0 13", {"80"}}}), "row -1 of its cell",
       "1 set pixel outside"},
      {"no code", bdf(13, 0, {{-1, 3, "0 0 0 0", {}}, {5, 3, "0 0 0 0", {}}}),
       "has no character code", "left out: it has no character code"},
      {"code too big", bdf(13, 0, {{65536, 3, "0 0 0 0", {}}, {5, 3, "0 0 0 0", {}}}),
       "has a code above 0xFFFF", "1 glyph left out of 2: 1 with a code above 0xFFFF"},
      {"code twice", bdf(13, 0, {{9, 3, "0 0 0 0", {}}, {9, 4, "0 0 0 0", {}}}),
       "repeats a code that an earlier glyph has",
       "1 glyph left out of 2: 1 with a code an earlier glyph has"},
      {"801 glyphs", bdf(13, 0, many), "the font has 801 glyphs; a font holds at most 800",
       "1 glyph left out of 801: 1 past the 800 lowest codes (from code 0x0320 on)"},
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
    EXPECT_EQ(strict.status().text().rfind("f.bdf: ", 0), 0u) << c.name;
    // What fitting takes is refused pointing to it, with what it would do.
    EXPECT_EQ(strict.status().remedy(), c.change ? io::Remedy::kFit : io::Remedy::kNone) << c.name;
    // The words must be there exactly when fitting would help; a font without glyphs is refused
    // either way and gets none.
    EXPECT_EQ(strict.status().remedyWords().empty(), !c.change) << c.name;

    auto fitted = import(c.text, true);
    if (!c.change) {
      EXPECT_TRUE(fitted.status().isRefused()) << c.name;
      // A refused result has no glyphs or changes to look at.
      continue;
    }
    ASSERT_TRUE(fitted.ok()) << c.name << ": " << fitted.status().report();
    bool found = false;
    // Any line may match, since one case can report several: the 15-pixel glyph gets a line for
    // its width and another for the two pixels dropped.
    for (const std::string& line : fitted->changes)
      found = found || line.find(c.change) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": "
                       << (fitted->changes.empty() ? "no change reported" : fitted->changes[0]);
    for (const fontstore::Glyph& g : fitted->glyphs) {
      // Holds in each case, whatever the change was, since the strict import would refuse a width
      // outside this range.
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
  // Cutting at the top by 0 keeps the pixel of row 0 and cutting by 3 keeps that of row 15. Both
  // keep one, so the lower cut wins and the top stays.
  auto got = import(bdf(16, 0, {{9, 3, "2 16 0 0", rows}, {9, 4, "0 0 0 0", {}}}), true);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->glyphs.size(), 1u);
  // The first glyph's DWIDTH; 4 would mean that the second glyph of code 9 had replaced it.
  EXPECT_EQ(got->glyphs[0].width, 3);
  EXPECT_EQ(got->glyphs[0].heightCode, 169);
  EXPECT_EQ(got->glyphs[0].rows[0], 1);
  for (int r = 1; r < 13; ++r) EXPECT_EQ(got->glyphs[0].rows[r], 0);
}

TEST(BdfImport, FitCutsATallFontWhereItsInkLeastLies) {
  // Two glyphs of a 16-row font, cut to 13: by default the cut keeps the most set pixels
  // of both together, the lowest cut at the top on a tie; cropTop says it outright.
  struct Case {
    const char* name;
    std::string a, b;  // the two glyphs' columns, 16 rows
    std::optional<int> cropTop;
    // The first glyph's 13 rows after the cut. For "ink at both ends" the two glyphs together have
    // 1 set pixel in row 0, 2 in row 1 and 2 in row 13. Cuts of 0, 1, 2 and 3 rows keep 3, 4, 2
    // and 2 of them, so one row goes at the top, and rows 1 and 13 become 0 and 12.
    std::string keptA;
    const char* change;
  } cases[] = {
      {"ink at the bottom: three rows go at the top", "...#............", "..............##",
       std::nullopt, "#............", "cutting 3 rows at the top, the cut that keeps"},
      {"ink at the top: three rows go at the bottom", "#...............", ".#..............",
       std::nullopt, "#............", "cutting 3 rows at the bottom, the cut that keeps"},
      {"ink at both ends", "##...........#..", ".#...........#..", std::nullopt, "#...........#",
       "cutting 1 row at the top and 2 at the bottom"},
      {"a tie keeps the top", "#..............#", "................", std::nullopt, "#............",
       "cutting 3 rows at the bottom"},
      {"cropTop", "#..#............", "................", 2, ".#...........",
       "cutting 2 rows at the top and 1 at the bottom, the cut asked for"},
      {"cropTop 0", "...............#", "................", 0, ".............",
       "cutting 3 rows at the bottom, the cut asked for"},
  };
  for (const Case& c : cases) {
    // Height 16 at y offset -2 under an ascent of 14 puts the box's top at 14 - (-2 + 16) = 0, so
    // each character of a picture is the font row of the same number.
    const std::string text =
        bdf(14, 2, {{1, 4, "1 16 0 -2", column(c.a)}, {2, 4, "1 16 0 -2", column(c.b)}});
    auto got = import(text, FitOptions{true, c.cropTop});
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.status().report();
    EXPECT_EQ(columnOf(got->glyphs[0], 13), c.keptA) << c.name;
    ASSERT_FALSE(got->changes.empty()) << c.name;
    // The line about the font's height comes before those of the glyphs, hence index 0.
    EXPECT_NE(got->changes[0].find("font height 16 made 13 by " + std::string(c.change)),
              std::string::npos)
        << c.name << ": " << got->changes[0];
  }
}

// After a cut that takes ink, one line names the glyphs it took ink from and the cut
// that keeps the most glyphs' ink whole.
TEST(BdfImport, FitNamesTheGlyphsTheCutTookInkFromAndTheCutThatKeepsMostWhole) {
  // 16 rows cut to 13. Whole for cuts of: 0x20 (no ink) any, 0x41 none (15 rows of ink),
  // 0x61 0 to 3, 0x67 2 or 3 (its tail), 0x70 3 (a longer tail), 0xC0 0 (its accent).
  // The most set pixels lie in rows 2..14.
  const std::string text = bdf(14, 2,
                               {{0x20, 4, "1 16 0 -2", column("................")},
                                {0x41, 4, "1 16 0 -2", column("###############.")},
                                {0x61, 4, "1 16 0 -2", column(".....#######....")},
                                {0x67, 4, "1 16 0 -2", column(".....##########.")},
                                {0x70, 4, "1 16 0 -2", column(".....###########")},
                                {0xC0, 4, "1 16 0 -2", column("#.........#.....")}});
  // Cuts of 2 and 3 rows both keep 41 set pixels, so the default takes 2, the lower. Counted by
  // whole glyphs, cuts of 0 to 3 keep 3, 2, 3 and 4 of the six, so the line recommends 3 and
  // leaves "all but 2". The two measures differ on purpose in this font.
  struct Case {
    const char* name;
    std::optional<int> cropTop;
    const char* line;  // nullptr: no such line
  } cases[] = {
      {"the default cut", std::nullopt,
       "the cut took ink from 3 glyphs: 0x0041, 0x0070, 0x00C0; cutting 3 rows from the top "
       "keeps the most glyphs whole (all but 2)"},
      {"the cut that keeps the most", 3,
       "the cut took ink from 2 glyphs: 0x0041, 0x00C0; cutting 3 rows from the top keeps the "
       "most glyphs whole (all but 2), as this cut does"},
      {"the top kept", 0,
       "the cut took ink from 3 glyphs: 0x0041, 0x0067, 0x0070; cutting 3 rows from the top "
       "keeps the most glyphs whole (all but 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = import(text, FitOptions{true, c.cropTop});
    ASSERT_TRUE(got.ok()) << got.status().report();
    // Searched by its start because its place varies: it follows the font's line and however many
    // lines the glyphs reported.
    const auto found = std::find_if(got->changes.begin(), got->changes.end(), [](const auto& l) {
      return l.rfind("the cut took ink", 0) == 0;
    });
    ASSERT_NE(found, got->changes.end());
    // The whole line is compared, so the ending ", as this cut does" must appear only when the cut
    // made is the one recommended.
    EXPECT_EQ(*found, c.line);
  }
  // A cut that takes no ink, and a font padded rather than cut, have no such line.
  for (const std::string& quiet : {bdf(14, 2, {{0x61, 4, "1 16 0 -2", column(".....#######....")}}),
                                   bdf(7, 0, {{0x61, 4, "1 7 0 0", column("..###..")}})}) {
    // In the first font the ink lies in rows 5 to 11, inside the 0 to 12 that are kept. The second
    // grows from 7 rows to 8, so nothing is cut.
    auto got = import(quiet, true);
    ASSERT_TRUE(got.ok()) << got.status().report();
    for (const std::string& line : got->changes)
      EXPECT_EQ(line.find("the cut took ink"), std::string::npos) << line;
  }
}

TEST(BdfImport, RefusesACropTopThatDoesNotApply) {
  // 16 rows are fitted to 13, so a cut at the top may be 0 to 3.
  const std::string tall = bdf(14, 2, {{1, 4, "1 1 0 0", {"80"}}});
  struct Case {
    const char* name;
    std::string text;
    FitOptions options;
    const char* refusal;
    // Without fit the crop is refused before the font's height is looked at. That is why the first
    // case has no remedy, although a 16-row font alone would be refused with kFit.
    io::Remedy remedy;
    const char* remedyWords;  // the rows given, when the font has rows to cut
  } cases[] = {
      {"without fit",
       tall,
       {false, 1},
       "f.bdf: rows to cut from the top go with fitting",
       io::Remedy::kNone,
       ""},
      {"more rows than the cut",
       tall,
       {true, 4},
       "f.bdf: the font is 16 rows tall, so 0 to 3 rows can be cut from its top",
       io::Remedy::kCropTop,
       "4"},
      {"below 0", tall, {true, -1}, "f.bdf: the font is 16 rows tall", io::Remedy::kCropTop, "-1"},
      {"a font that is not cut",
       bdf(8, 0, {{1, 4, "1 1 0 0", {"80"}}}),
       {true, 0},
       "f.bdf: the font is 8 rows tall; it has no rows to cut",
       io::Remedy::kCropTop,
       ""},
  };
  for (const Case& c : cases) {
    auto got = import(c.text, c.options);
    ASSERT_TRUE(got.status().isRefused()) << c.name;
    EXPECT_NE(got.status().text().find(c.refusal), std::string::npos)
        << c.name << ": " << got.status().text();
    EXPECT_EQ(got.status().remedy(), c.remedy) << c.name;
    // The words repeat the number of rows asked for, but stay empty for the 8-row font: it has
    // nothing to cut, so even 0 is refused.
    EXPECT_EQ(got.status().remedyWords(), c.remedyWords) << c.name;
  }
}

TEST(BdfImport, FitReportsOnlyTheGlyphsItKeepsAndTheOthersInOneLine) {
  // 803 glyphs, each too wide; two repeat a code, one has none, one a code past 0xFFFF:
  // 800 are kept, and only their widths are reported.
  std::vector<GlyphText> glyphs;
  // 803 different codes, two repeats, one glyph without a code and one whose code is too high.
  glyphs.reserve(807);
  for (int code = 0; code < 803; ++code) glyphs.push_back({code, 14, "0 0 0 0", {}});
  glyphs.push_back({5, 14, "0 0 0 0", {}});
  glyphs.push_back({6, 14, "0 0 0 0", {}});
  glyphs.push_back({-1, 14, "0 0 0 0", {}});
  glyphs.push_back({70000, 14, "0 0 0 0", {}});
  auto got = import(bdf(13, 0, glyphs), true);
  ASSERT_TRUE(got.ok()) << got.status().report();
  ASSERT_EQ(got->glyphs.size(), 800u);
  // 800 width lines, one for the glyph without a code and the closing summary. The font is already
  // 13 rows tall, so no line about its height comes first.
  ASSERT_EQ(got->changes.size(), 802u);
  EXPECT_EQ(got->changes[0], "glyph \"g0\" (code 0x0000): width 14 made 13");
  EXPECT_EQ(got->changes[799], "glyph \"g799\" (code 0x031F): width 14 made 13");
  // This glyph is named by its line, having no code to show. Six header lines and 805 earlier
  // glyphs of six lines each make 4836, so it starts on the next one.
  EXPECT_EQ(got->changes[800],
            "glyph \"g-1\" (line 4837) left out: it has no character code (ENCODING -1, and no "
            "uniXXXX name)");
  // The parts must add up to the total: 1 + 1 + 2 + 3 = 7. The last three are codes 800 to 802.
  EXPECT_EQ(got->changes[801],
            "7 glyphs left out of 807: 1 without a code, 1 with a code above 0xFFFF, 2 with a "
            "code an earlier glyph has, 3 past the 800 lowest codes (from code 0x0320 on)");
}

TEST(BdfImport, AGlyphWithoutAnEncodingTakesTheCodeItsNameGives) {
  struct Case {
    const char* name;
    // A code needs 4 to 6 hex digits up to the end or a dot: "uni041" has too few, "uni1234567"
    // too many, and "uni0041x" does not end after its digits. 0x1F600 is read as a code but is too
    // high for the store.
    std::optional<int> code;  // none: left out, and refused without --fit
  } cases[] = {
      {"uni00C0", 0xC0},  {"uni00c0.sc", 0xC0}, {"uni1F600", 0x1F600}, {"uni0041.hc197", 0x41},
      {"uni041", {}},     {"uni0041x", {}},     {"uniGGGG", {}},       {"A", {}},
      {"uni1234567", {}},
  };
  for (const Case& c : cases) {
    // Written out here because bdf() chooses the glyph names itself. The second glyph, B, always
    // has a code, so that fitting still has something to keep when the first is left out; a font
    // with no glyph left is refused.
    const std::string text =
        "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\n"
        "ENDPROPERTIES\nCHARS 2\nSTARTCHAR " +
        std::string(c.name) +
        "\nENCODING -1\nDWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
        "STARTCHAR B\nENCODING 66\nDWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
        "ENDFONT\n";
    auto strict = import(text, false);
    auto fitted = import(text, true);
    ASSERT_TRUE(fitted.ok()) << c.name << ": " << fitted.status().report();
    if (c.code && *c.code <= 0xFFFF) {
      ASSERT_TRUE(strict.ok()) << c.name << ": " << strict.status().report();
      ASSERT_EQ(strict->glyphs.size(), 2u) << c.name;
      // Glyphs are sorted by code, so 0x41 (65) comes before B at 66 and 0xC0 (192) after it.
      EXPECT_EQ(strict->glyphs[*c.code < 66 ? 0 : 1].code, *c.code) << c.name;
    } else if (c.code) {
      EXPECT_NE(strict.status().text().find("has a code above 0xFFFF"), std::string::npos)
          << c.name;
      EXPECT_EQ(fitted->glyphs.size(), 1u) << c.name;
    } else {
      EXPECT_NE(strict.status().text().find("(line 7) has no character code"), std::string::npos)
          << c.name << ": " << strict.status().text();
      EXPECT_EQ(fitted->glyphs.size(), 1u) << c.name;
      // The glyph's own line and the summary of those left out.
      ASSERT_EQ(fitted->changes.size(), 2u) << c.name;
      EXPECT_NE(fitted->changes[0].find("left out: it has no character code"), std::string::npos);
    }
  }
}

TEST(BdfImport, AGlyphNameCarriesItsHeightCodeWhereNoCommentDoes) {
  struct Case {
    const char* name;
    // Ends with a newline when not empty, since DWIDTH follows it directly in the text.
    std::string comment;
    // 169 is the default for 13 rows, so it shows that the name gave no height code. The fitting
    // itself looks only at the height code the parsed glyph carries, so the choice between comment
    // and name is already made when it starts.
    int expectedCode;
  } cases[] = {
      {"uni0041.hc197", "", 197},
      {"uni0041.hc170", "", 170},
      {"A.hc197", "COMMENT fontblock heightCode 170\n", 170},  // the comment wins
      {"uni0041.hc300", "", 169},                              // no height code
      {"uni0041.hc", "", 169},
      {"uni0041.hc-1", "", 169},
  };
  for (const Case& c : cases) {
    const std::string text =
        "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 13\nFONT_DESCENT 0\n"
        "ENDPROPERTIES\nCHARS 1\nSTARTCHAR " +
        std::string(c.name) + "\nENCODING 65\n" + c.comment +
        "DWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\nENDFONT\n";
    // Strict import is enough: 197 and 170 stand for 6 and 13 rows, neither taller than the font,
    // so each is taken as it is.
    auto got = import(text, false);
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.status().report();
    EXPECT_EQ(got->glyphs[0].heightCode, c.expectedCode) << c.name;
  }
}

}  // namespace
}  // namespace convert
