/*
 * Checks accented-letter composing on small fonts drawn as text, comparing whole pictures, exact
 * refusal texts and summaries. letters() is the shared stock, fontWith sorts it into a font, and
 * some tests first add, drop or blank a glyph to force one outcome. art turns text into a glyph
 * and picture turns a glyph back into text, so expected and composed glyphs meet as rows of
 * characters. The placement results follow from the ink columns and free rows in letters(), so
 * redrawing one letter or mark there can change the outcome of several tests.
 */
#include "edit/compose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/test_fonts.h"

namespace edit {
namespace {

using fontstore::Font;
using fontstore::Glyph;

// A 13-row glyph drawn as text, '#' for a set pixel, as wide as its first row.
Glyph art(uint16_t code, const std::vector<std::string>& rows) {
  // The first row alone sets the width, so it must be there and the other rows must be as long,
  // even when blank. Drawings may stop early: a glyph needs text only down to its last ink row.
  Glyph g = testkit::glyph(code, static_cast<uint8_t>(rows.at(0).size()), testkit::kHeight13);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      fontstore::setPixel(g, static_cast<int>(x), static_cast<int>(y), rows[y][x] == '#');
    }
  }
  return g;
}

// The glyph's 13 rows as art draws them, and its width.
std::vector<std::string> picture(const Glyph& g) {
  // Covers the visible part only, columns below the width. The height code does not show here, so
  // a test that cares must check it separately.
  std::vector<std::string> rows;
  for (int y = 0; y < fontstore::kGlyphRows; ++y) {
    std::string row;
    for (int x = 0; x < g.width; ++x) row += fontstore::pixel(g, x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Blank rows of 6 and 5 columns. As a first row they also fix the glyph's width.
const std::string k6 = "......";
const std::string k5 = ".....";

// Letters and spacing marks, at their Unicode code points (the map "unicode").
std::vector<Glyph> letters() {
  // The blank columns matter: centring goes by ink, not by glyph width. The acute is 3 wide but
  // its ink lies in columns 1 and 2, centre 1.5. The rows above the ink matter as well: A starts
  // at row 1, E at row 2 and e at row 4, which decides whether a mark gets a blank row, touches
  // the letter or finds no room.
  return {
      art(0x3D, {k5, k5, k5, k5, k5, "####.", k5, "####."}),                            // =
      art(0x41, {k6, ".###..", "#...#.", "#####.", "#...#.", "#...#."}),                // A
      art(0x45, {k6, k6, "#####.", "#.....", "####..", "#.....", "#.....", "#####."}),  // E
      art(0x47, {k6, k6, ".####.", "#.....", "#.....", "#.....", "#..##.", "#...#.", "#...#.",
                 "#...#.", "#...#.", ".###.."}),                                            // G
      art(0x55, {k6, k6, k6, k6, k6, "#...#.", "#...#.", "#...#.", "#...#.", ".###.."}),    // U
      art(0x5E, {"..#...", ".#.#..", "#...#."}),                                            // ^
      art(0x60, {"#..", ".#."}),                                                            // `
      art(0x63, {k5, k5, k5, k5, ".###.", "#....", "#....", "#....", ".###."}),             // c
      art(0x65, {k6, k6, k6, k6, ".###..", "#...#.", "#####.", "#.....", ".###.."}),        // e
      art(0x69, {"...", "...", ".#.", "...", "##.", ".#.", ".#.", ".#.", "###"}),           // i
      art(0x6C, {"....", "....", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#.."}),  // l
      art(0x6F, {k6, k6, k6, k6, ".#....", "#.#...", "#.#...", "#.#...", ".#...."}),        // o
      art(0x7E, {".##...#.", "#..###.."}),                                                  // ~
      art(0xA8, {"#..#."}),                                                                 // ¨
      art(0xAF, {"####."}),                                                                 // ¯
      art(0xB4, {"..#", ".#."}),                                                            // ´
      art(0xB8, {".#.", "##."}),                                                            // ¸
  };
}

Font fontWith(std::vector<Glyph> glyphs) {
  // Tests append glyphs in whatever order suits them. The check that composed glyphs land in code
  // order holds only if the font was sorted to begin with.
  std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.code < b.code; });
  return testkit::fontOf(glyphs);
}

Font lettersWithout(uint16_t code) {
  std::vector<Glyph> glyphs = letters();
  std::erase_if(glyphs, [code](const Glyph& g) { return g.code == code; });
  return fontWith(glyphs);
}

const codemap::CodeMap& unicodeMap() { return *codemap::findMap("unicode"); }

TEST(Compose, PlacesEachMarkOverOrUnderTheLetter) {
  // Puts `from` blank rows on top, as wide as the first given row, so that a case states the
  // starting row as a number. For é, 1 leaves row 0 empty, puts the acute in rows 1 and 2, a blank
  // row 3, and e from row 4.
  const auto blank = [](std::vector<std::string> rows, size_t from) {
    rows.insert(rows.begin(), from, std::string(rows[0].size(), '.'));
    return rows;
  };
  struct Case {
    const char* name;
    uint16_t code;
    std::vector<std::string> expected;
  };
  // The two acute cases pin the rounding of half columns on both sides of zero. Over e the move is
  // 2 - 1.5 = 0.5 and becomes 0; over l it is 1 - 1.5 = -0.5 and becomes -1. Rounding toward zero
  // would pass the first and fail the second. For the circumflex over o, the centres 1 and 2 ask
  // for a move of -1, which would put ink in column -1, so it stays at 0.
  const Case cases[] = {
      {"acute over e: one blank row; the centres 2 and 1.5 leave the mark left", 0xE9,
       blank({"..#...", ".#....", k6, ".###..", "#...#.", "#####.", "#.....", ".###.."}, 1)},
      {"acute over l: the centres 1 and 1.5 leave the mark left",
       0x13A,
       {".#..", "#...", ".#..", ".#..", ".#..", ".#..", ".#..", ".#..", ".#.."}},
      {"grave over a capital: no room for the blank row, so the mark sits right on it",
       0xC8,
       {".#....", "..#...", "#####.", "#.....", "####..", "#.....", "#.....", "#####."}},
      {"cedilla under c, one blank row below", 0xE7,
       blank({".###.", "#....", "#....", "#....", ".###.", k5, "..#..", ".##.."}, 4)},
      {"circumflex centred off the left edge is shifted inside",
       0xF4,
       {"..#...", ".#.#..", "#...#.", k6, ".#....", "#.#...", "#.#...", "#.#...", ".#...."}},
      {"two marks stacked, the second above the first", 0x1D5,
       blank({"####..", k6, "#..#..", k6, "#...#.", "#...#.", "#...#.", "#...#.", ".###.."}, 1)},
      {"diaeresis over a capital reaching row 1 touches it",
       0xC4,
       {"#..#..", ".###..", "#...#.", "#####.", "#...#.", "#...#."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh font for each case, so no case can find a glyph that an earlier one added.
    Font f = fontWith(letters());
    const ComposeReport report = composeGlyphs(f, unicodeMap(), {{c.code, c.code}}, false);
    // The text after << is evaluated only when the check fails, so at(0) is not reached on the
    // empty leftOut of a success.
    ASSERT_EQ(report.composed.size(), 1U) << report.leftOut.at(0).reason;
    const Glyph* g = fontstore::findGlyph(f, c.code);
    ASSERT_NE(g, nullptr);
    // Passing the expected rows through art pads them to 13, so stray ink below the drawing fails
    // too.
    EXPECT_EQ(picture(*g), picture(art(c.code, c.expected)));
    EXPECT_EQ(g->heightCode, testkit::kHeight13);
  }
}

TEST(Compose, ReportsWhatItUsed) {
  Font f = fontWith(letters());
  const ComposeReport report = composeGlyphs(f, unicodeMap(), {{0x1D5, 0x1D5}}, false);
  ASSERT_EQ(report.composed.size(), 1U);
  // U+01D5 decomposes in two steps, first into Ü and a macron, then Ü into U and a diaeresis. The
  // base must therefore be plain U, with the diaeresis before the macron, since the second mark is
  // stacked on the first.
  const ComposedGlyph& g = report.composed[0];
  EXPECT_EQ(g.point, U'\u01D5');
  EXPECT_EQ(g.base, U'U');
  EXPECT_EQ(g.baseCode, 0x55);
  ASSERT_EQ(g.marks.size(), 2U);
  EXPECT_EQ(g.marks[0].mark, U'\u0308');
  EXPECT_EQ(g.marks[0].spacing, U'\u00A8');
  EXPECT_EQ(g.marks[1].mark, U'\u0304');
  EXPECT_EQ(g.marks[1].code, 0xAF);
  EXPECT_FALSE(g.replaced);
}

TEST(Compose, LeavesOutWhatItCannotMake) {
  // The acute keeps its code but loses its ink, so the lookup finds a glyph with nothing to place.
  // The reason must then say blank, not missing.
  Font blankAcute = fontWith(letters());
  *fontstore::findGlyph(blankAcute, 0xB4) = art(0xB4, {"..."});
  std::vector<Glyph> full = letters();
  // Filler codes start above the codes of letters(), so they hide none of the bases or marks and
  // the capacity is the only obstacle left for é.
  for (uint16_t code = 0x1000; full.size() < fontstore::kMaxGlyphs; ++code)
    full.push_back(art(code, {"#."}));
  // Has é and the acute but no e, so the search stops at the base's code although the font itself
  // holds a glyph for e.
  const codemap::CodeMap noE =
      codemap::CodeMap::fromEntries("mine.map", {{0x82, U'\u00E9'}, {0xEF, U'\u00B4'}});
  struct Case {
    const char* name;
    Font font;
    const codemap::CodeMap* map;
    uint16_t code;
    std::string reason;
  };
  // The room cases are tight by one row. A's ink starts at row 1, so a grave two rows high does
  // not fit even when touching; G's ends at row 11, which leaves only row 12 for a cedilla of two.
  // Each range is a single code, which is why plain A gets a reason here, while a longer range
  // passes it over.
  const Case cases[] = {
      {"room above found nowhere", fontWith(letters()), &unicodeMap(), 0xC0,
       "no room above A for the grave accent"},
      {"room below found nowhere", fontWith(letters()), &unicodeMap(), 0x122,
       "no room below G for the cedilla"},
      {"a mark wider than the glyph", fontWith(letters()), &unicodeMap(), 0x129,
       "the tilde (0x007E) is wider than i"},
      {"no base", fontWith(letters()), &unicodeMap(), 0xFF, "the font has no glyph for y (0x0079)"},
      {"no mark", fontWith(letters()), &unicodeMap(), 0x115,
       "the font has no glyph for the breve (U+02D8)"},
      {"no mark of either spacing form", lettersWithout(0xB4), &unicodeMap(), 0xE9,
       "the font has no glyph for the acute accent (U+00B4 or U+0027)"},
      {"a blank mark", blankAcute, &unicodeMap(), 0xE9,
       "the font's glyph for the acute accent (0x00B4) is blank"},
      {"a mark composing does not know", fontWith(letters()), &unicodeMap(), 0x2260,
       "no spacing form is known for the mark U+0338 of \u2260"},
      {"no decomposition", fontWith(letters()), &unicodeMap(), 0x41, "A has no decomposition"},
      {"a code the map lacks", fontWith(letters()), codemap::findMap("cp437"), 0x100,
       "the map cp437 has no character for it"},
      {"a base the map has no code for", fontWith(letters()), &noE, 0x82,
       "the map mine.map has no code for e (U+0065)"},
      {"a full font", fontWith(full), &unicodeMap(), 0xE9,
       "the font holds 800 glyphs, as many as it can; glyph 0x00E9 was not composed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font f = c.font;
    const ComposeReport report = composeGlyphs(f, *c.map, {{c.code, c.code}}, false);
    EXPECT_TRUE(report.composed.empty());
    ASSERT_EQ(report.leftOut.size(), 1U);
    EXPECT_EQ(report.leftOut[0].code, c.code);
    EXPECT_EQ(report.leftOut[0].reason, c.reason);
    // Replacing would help in none of these cases, so none may offer it.
    EXPECT_FALSE(report.leftOut[0].replaceable);
    // A code left out must not leave a new glyph behind in the font.
    EXPECT_EQ(testkit::codesOf(f), testkit::codesOf(c.font));
  }
}

TEST(Compose, FallsBackToTheNextSpacingForm) {
  std::vector<Glyph> glyphs = letters();
  std::erase_if(glyphs, [](const Glyph& g) { return g.code == 0xB4; });
  // Ink in column 0 only, centre 0, so over e it moves 2 columns right. Its three rows fill rows 0
  // to 2 and still leave row 3 blank.
  glyphs.push_back(art(0x27, {"#.", "#.", "#."}));
  Font f = fontWith(glyphs);
  const ComposeReport report = composeGlyphs(f, unicodeMap(), {{0xE9, 0xE9}}, false);
  ASSERT_EQ(report.composed.size(), 1U);
  EXPECT_EQ(report.composed[0].marks.at(0).code, 0x27);
  EXPECT_EQ(picture(*fontstore::findGlyph(f, 0xE9)),
            picture(art(0xE9, {"..#...", "..#...", "..#...", k6, ".###..", "#...#.", "#####.",
                               "#.....", ".###.."})));
}

TEST(Compose, ReplacesAGlyphOfTheCodeOnlyWhenAsked) {
  std::vector<Glyph> glyphs = letters();
  glyphs.push_back(art(0xE9, {"##", "##"}));
  const Font before = fontWith(glyphs);
  // Position in the glyph array, used to show that replacing keeps the slot. The code must be in
  // the font, as a null result would make the subtraction meaningless.
  const auto index = [](const Font& f, uint16_t code) {
    return fontstore::findGlyph(f, code) - f.glyphs.data();
  };
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    Font f = before;
    const ComposeReport report = composeGlyphs(f, unicodeMap(), {{0xE9, 0xE9}}, replace);
    EXPECT_EQ(report.composed.size(), replace ? 1U : 0U);
    EXPECT_EQ(testkit::codesOf(f), testkit::codesOf(before));
    EXPECT_EQ(index(f, 0xE9), index(before, 0xE9));
    // The width tells the glyphs apart: the old é is 2 wide, a composed one takes the 6 of e.
    EXPECT_EQ(fontstore::findGlyph(f, 0xE9)->width, replace ? 6 : 2);
    if (replace) {
      EXPECT_TRUE(report.composed[0].replaced);
      EXPECT_EQ(report.summary(), "1 composed (1 replaced, 0 added), 0 left out");
    } else {
      ASSERT_EQ(report.leftOut.size(), 1U);
      EXPECT_EQ(report.leftOut[0].reason, "the font has a glyph for \u00E9 already");
      EXPECT_TRUE(report.leftOut[0].replaceable);
    }
  }
}

TEST(Compose, RangesPassOverCodesThatAreNoAccentedLetters) {
  Font f = fontWith(letters());
  // 0xC6 Æ has no decomposition; 0xC8 is given twice. 0x41..0x45 are plain letters.
  const ComposeReport report =
      composeGlyphs(f, unicodeMap(), {{0xC8, 0xC8}, {0xC0, 0xC8}, {0x41, 0x45}}, false);
  std::vector<uint16_t> composed;
  for (const ComposedGlyph& g : report.composed) composed.push_back(g.code);
  // Ascending and without a second 0xC8, although the ranges name that code twice and put it
  // first.
  EXPECT_EQ(composed, (std::vector<uint16_t>{0xC4, 0xC8}));
  std::vector<std::string> leftOut;
  for (const LeftOutCode& l : report.leftOut)
    leftOut.push_back(fontstore::codeText(l.code) + ": " + l.reason);
  // Æ and the plain letters are absent because these ranges hold more than one code. 0xC3 fails on
  // width: the tilde's ink spans 7 columns and A is 6 wide.
  EXPECT_EQ(leftOut, (std::vector<std::string>{
                         "0x00C0: no room above A for the grave accent",
                         "0x00C1: no room above A for the acute accent",
                         "0x00C2: no room above A for the circumflex",
                         "0x00C3: the tilde (0x007E) is wider than A",
                         "0x00C5: the font has no glyph for the ring above (U+00B0)",
                         "0x00C7: the font has no glyph for C (0x0043)",
                     }));
  EXPECT_EQ(report.summary(), "2 composed (0 replaced, 2 added), 6 left out");
  // New glyphs go in code order.
  const std::vector<uint16_t> codes = testkit::codesOf(f);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(codes.size(), letters().size() + 2);
}

TEST(Compose, CharacterText) {
  EXPECT_EQ(characterText(U'A'), "A");
  EXPECT_EQ(characterText(U'\u00E9'), "\u00E9");
  // Checks a character of three UTF-8 bytes; the next line checks one of four, beyond 16 bits.
  EXPECT_EQ(characterText(U'\u2260'), "\u2260");
  EXPECT_EQ(characterText(U'\U0001F600'), "\U0001F600");
  EXPECT_EQ(characterText(0x1B), "U+001B");
  // 0x9B belongs to the second block of control characters, 0x80 to 0x9F, which a test for values
  // below 0x20 alone would miss.
  EXPECT_EQ(characterText(0x9B), "U+009B");
  EXPECT_EQ(characterText(0x0301), "U+0301");
  EXPECT_EQ(characterText(0xD800), "U+D800");
}

}  // namespace
}  // namespace edit
