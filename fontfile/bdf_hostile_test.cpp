// BDF files made to break the reader and the importer: numbers past every limit,
// boxes far larger than the file, keywords where a glyph's end is missing, control bytes
// in names. Each is refused with a message naming the place, leaving the font as it was,
// or imported into a font that keeps the store's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/fit.h"
#include "fontfile/bdf.h"
#include "testkit/test_fonts.h"

namespace fontfile {
namespace {

// A font of one glyph 65 around `glyphLines` (from ENCODING on, up to and without
// ENDCHAR), with `header` lines after STARTFONT.
std::string oneGlyph(const std::string& glyphLines, const std::string& header =
                                                        "STARTPROPERTIES 2\nFONT_ASCENT 13\n"
                                                        "FONT_DESCENT 0\nENDPROPERTIES\n") {
  return "STARTFONT 2.1\n" + header + "CHARS 1\nSTARTCHAR a\n" + glyphLines + "ENDCHAR\nENDFONT\n";
}

const std::string kPlain = "ENCODING 65\nDWIDTH 5 0\nBBX 5 1 0 12\nBITMAP\n80\n";

// The font the import replaces: three glyphs, which a refusal must leave as they are.
fontstore::Font previousFont() {
  using testkit::glyph;
  return testkit::fontOf({glyph(0x30, 4, 6, {5}), glyph(0x31, 4, 6, {5}), glyph(0x32, 4, 6, {5})},
                         "Before");
}

bool sameFont(const fontstore::Font& a, const fontstore::Font& b) {
  if (a.glyphCount != b.glyphCount || a.name.str() != b.name.str()) return false;
  for (size_t i = 0; i < fontstore::kMaxGlyphs; ++i) {
    const fontstore::Glyph &x = a.glyphs[i], &y = b.glyphs[i];
    if (x.code != y.code || x.width != y.width || x.heightCode != y.heightCode ||
        x.rowOffset != y.rowOffset || !std::equal(x.rows, x.rows + fontstore::kGlyphRows, y.rows))
      return false;
  }
  return true;
}

// What the store requires of an imported font: 1 to 800 glyphs in rising code order,
// widths 2 to 13, no bit outside a glyph, row offset 0. The height code may be any, as
// in a target: a glyph's own code (its heightCode comment) may give it no rows.
void expectStoreRules(const fontstore::Font& font) {
  ASSERT_GE(font.glyphCount, 1);
  ASSERT_LE(font.glyphCount, fontstore::kMaxGlyphs);
  for (int i = 0; i < font.glyphCount; ++i) {
    const fontstore::Glyph& g = font.glyphs[static_cast<size_t>(i)];
    if (i > 0) {
      EXPECT_LT(font.glyphs[static_cast<size_t>(i - 1)].code, g.code);
    }
    EXPECT_TRUE(fontstore::isGlyphWidth(g.width)) << int{g.width};
    EXPECT_EQ(g.rowOffset, 0);
    for (int r = 0; r < fontstore::kGlyphRows; ++r) {
      const int bits = r < fontstore::glyphHeight(g) ? g.width : 0;
      EXPECT_EQ(g.rows[r] >> bits, 0) << "row " << r;
    }
  }
}

TEST(BdfHostileInput, IsRefusedOrImportedWithinTheStoresRules) {
  struct Case {
    const char* name;
    std::string text;
    bool fit;
    const char* expectedRefusal;  // part of the message; nullptr when imported
  };
  const std::string bbxRange =
      "BBX needs a width and a height from 0 to 32767 and two offsets from -32768 to 32767";
  const std::string longRow(100000, 'F');
  // The rest of a box 32767 rows tall, blank.
  std::string blankRows;
  for (int r = 1; r < 32767; ++r) blankRows += "0\n";
  const Case cases[] = {
      // Numbers past what a metric holds, refused before they are narrowed.
      {"BBX height past 2^31", oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 5 2147483648 0 0\n"), true,
       "h.bdf line 10: BBX needs a width and a height from 0 to 32767"},
      {"BBX height of a billion",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 5 1000000000 0 0\nBITMAP\n80\n"), true,
       bbxRange.c_str()},
      {"BBX width past 2^63", oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 9223372036854775808 1 0 0\n"),
       true, bbxRange.c_str()},
      {"BBX offset below the range",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 5 1 -32769 0\nBITMAP\n80\n"), true, bbxRange.c_str()},
      {"negative BBX width", oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX -1 1 0 0\n"), true,
       bbxRange.c_str()},
      {"DWIDTH that wraps to 5",
       oneGlyph("ENCODING 65\nDWIDTH 4294967301 0\nBBX 5 1 0 12\nBITMAP\n80\n"), true,
       "h.bdf line 9: DWIDTH needs a number from -32768 to 32767"},
      {"font-wide DWIDTH past the range",
       oneGlyph("ENCODING 65\nBBX 5 1 0 12\nBITMAP\n80\n",
                "DWIDTH 2147483653 0\nSTARTPROPERTIES 2\nFONT_ASCENT 13\nFONT_DESCENT "
                "0\nENDPROPERTIES\n"),
       true, "h.bdf line 2: DWIDTH needs a number from -32768 to 32767"},
      {"FONT_ASCENT past the range",
       oneGlyph(kPlain,
                "STARTPROPERTIES 2\nFONT_ASCENT "
                "2147483647\nFONT_DESCENT 1\nENDPROPERTIES\n"),
       true, "h.bdf line 3: FONT_ASCENT needs a number from -32768 to 32767"},
      {"FONTBOUNDINGBOX past the range",
       oneGlyph(kPlain, "FONTBOUNDINGBOX 5 2147483647 0 -2147483648\n"), true,
       "h.bdf line 2: FONTBOUNDINGBOX needs four numbers from -32768 to 32767"},
      {"ENCODING past 2^63", oneGlyph("ENCODING 99999999999999999999\nDWIDTH 5 0\n"), true,
       "h.bdf line 8: ENCODING needs a number"},
      {"heightCode comment past 2^31",
       oneGlyph("COMMENT fontblock heightCode 2147483654\n" + kPlain), true,
       "a heightCode comment needs a number from 0 to 255"},
      // The largest metrics: every sum stays in range, the box is far larger than the
      // file, and only what the file gives is looked at.
      {"the largest box, strictly",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 32767 32767 -32768 32767\nBITMAP\n" + longRow + "\n" +
                blankRows),
       false, "glyph \"a\" (code 0x0041) has a set pixel at column -32768, row -65521"},
      {"the largest box, fitted",
       oneGlyph("ENCODING 65\nBBX 32767 32767 -32768 -32768\nBITMAP\n" + longRow + "\n" +
                blankRows),
       true, nullptr},
      {"the tallest font, fitted",
       oneGlyph(kPlain,
                "STARTPROPERTIES 2\nFONT_ASCENT 32767\nFONT_DESCENT "
                "32767\nENDPROPERTIES\n"),
       true, nullptr},
      {"the lowest font, fitted",
       oneGlyph(kPlain,
                "STARTPROPERTIES 2\nFONT_ASCENT -32768\nFONT_DESCENT "
                "-32768\nENDPROPERTIES\n"),
       true, nullptr},
      {"a font height only the bounding box gives",
       oneGlyph(kPlain, "FONTBOUNDINGBOX 32767 32767 -32768 -32768\n"), true, nullptr},
      {"a row far longer than the box",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 5 1 0 12\nBITMAP\n" + longRow.substr(0, 1) + "8" +
                longRow + "\n"),
       false, nullptr},
      {"a heightCode comment that gives no rows",
       oneGlyph("COMMENT fontblock heightCode 7\nENCODING 65\nDWIDTH 2 0\nBBX 2 2 0 11\nBITMAP\n"
                "80\n00\n"),
       false, "has a set pixel at column 0, row 0 of its cell, outside its 2 x 0 pixels"},
      {"a heightCode comment that gives no rows, fitted",
       oneGlyph("COMMENT fontblock heightCode 7\nENCODING 65\nDWIDTH 2 0\nBBX 2 2 0 11\nBITMAP\n"
                "80\n00\n"),
       true, nullptr},
      {"a height code property past 2^31",
       oneGlyph(kPlain,
                "STARTPROPERTIES 3\nFONTBLOCK_HEIGHT_CODE 4294967465\nFONT_ASCENT "
                "13\nFONT_DESCENT 0\nENDPROPERTIES\n"),
       false, nullptr},
      // A glyph's end missing: refused at the keyword that follows, naming the glyph,
      // instead of taking the next glyph's lines as its own.
      {"no ENDCHAR after a full bitmap",
       oneGlyph(kPlain + "STARTCHAR b\nENCODING 66\nDWIDTH 5 0\nBBX 5 1 0 12\nBITMAP\n80\n"), true,
       "h.bdf line 13: glyph \"a\" has no ENDCHAR before this STARTCHAR"},
      {"no ENDCHAR after a short bitmap",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 5 13 0 0\nBITMAP\n80\nSTARTCHAR b\nENCODING "
                "66\nDWIDTH 5 0\nBBX 5 1 0 12\nBITMAP\n80\n"),
       true, "h.bdf line 13: glyph \"a\" has no ENDCHAR before this STARTCHAR"},
      {"no ENDCHAR before ENDFONT", "STARTFONT 2.1\nSTARTCHAR a\n" + kPlain + "ENDFONT\n", true,
       "h.bdf line 8: glyph \"a\" has no ENDCHAR before this ENDFONT"},
      {"no BITMAP and no ENDCHAR",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nSTARTCHAR b\nENCODING 66\n" + kPlain.substr(12)), true,
       "h.bdf line 10: glyph \"a\" has no ENDCHAR before this STARTCHAR"},
      {"a keyword inside the bitmap", oneGlyph(kPlain + "SWIDTH 500 0\n"), true,
       "h.bdf line 13: glyph \"a\" has no ENDCHAR before this SWIDTH"},
      {"no ENDPROPERTIES", oneGlyph(kPlain, "STARTPROPERTIES 2\nFONT_ASCENT 13\nFONT_DESCENT 0\n"),
       true, "h.bdf line 6: the properties have no ENDPROPERTIES before this STARTCHAR"},
      // Control bytes of a name are quoted escaped, never raw.
      {"a name that clears the screen",
       "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 13\nFONT_DESCENT 0\nENDPROPERTIES\n"
       "STARTCHAR \x1b[2J\x9b"
       "31m\nENCODING 65\nDWIDTH 14 0\nBBX 5 1 0 12\nBITMAP\n80\nENDCHAR\n"
       "ENDFONT\n",
       false, "glyph \"\\x1b[2J\\x9b31m\" (code 0x0041) is 14 pixels wide"},
      {"a row with a control byte",
       oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 5 1 0 12\nBITMAP\n8\x07\n"), false,
       "has a bitmap row that is not hex: 8\\x07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fontstore::Font font = previousFont();
    const fontstore::Font before = font;
    auto changes = convert::importBdf(c.text, "h.bdf", c.fit, font);
    if (c.expectedRefusal) {
      ASSERT_TRUE(changes.status().isRefused()) << "imported";
      const std::string& text = changes.status().text();
      EXPECT_NE(text.find(c.expectedRefusal), std::string::npos) << text;
      for (char ch : text) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << text;
      EXPECT_TRUE(sameFont(font, before));
    } else {
      ASSERT_TRUE(changes.ok()) << changes.status().report();
      expectStoreRules(font);
      EXPECT_EQ(font.name.str(), before.name.str());
    }
  }
}

// A glyph's record takes more than the few bytes of text an empty glyph needs, so a file
// of 100,000 of them (3.6 MB, as a gzip file a few KB) is refused where its records
// would pass the budget, at the line of the glyph that would pass it.
TEST(BdfHostileInput, GlyphsBeyondTheBudgetAreRefused) {
  std::string text = "STARTFONT 2.1\n";
  for (int k = 0; k < 100000; ++k) text += "STARTCHAR\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
  text += "ENDFONT\n";
  auto font = parseBdf(text, "many.bdf");
  ASSERT_TRUE(font.status().isRefused());
  EXPECT_NE(font.status().text().find(": the font's glyphs would take too much memory as records"),
            std::string::npos)
      << font.status().text();
  EXPECT_EQ(font.status().text().rfind("many.bdf line ", 0), 0u) << font.status().text();
}

TEST(BdfHostileInput, AHugeBoxHoldsNoMoreThanTheFileGives) {
  // A box taller than the rows the file gives is refused, not filled with rows made up;
  // rows are cut to the box.
  auto huge =
      parseBdf(oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 9 32767 0 0\nBITMAP\nFFFFFF\n"), "h.bdf");
  ASSERT_TRUE(huge.status().isRefused());
  EXPECT_NE(huge.status().text().find("h.bdf line 13: glyph \"a\" has 1 bitmap rows, fewer than "
                                      "its BBX height 32767"),
            std::string::npos)
      << huge.status().text();
  auto font =
      parseBdf(oneGlyph("ENCODING 65\nDWIDTH 5 0\nBBX 9 2 0 0\nBITMAP\nFFFFFF\n8\n"), "h.bdf");
  ASSERT_TRUE(font.ok()) << font.status().report();
  const RasterGlyph& g = font->glyphs.at(0);
  EXPECT_EQ(g.bits, (std::vector<uint8_t>{0xFF, 0xFF, 0x80}));
  EXPECT_EQ(g.rowEnds, (std::vector<uint32_t>{2, 3}));
  EXPECT_TRUE(g.pixel(8, 0));
  EXPECT_FALSE(g.pixel(9, 0));
  EXPECT_TRUE(g.pixel(0, 1));
  EXPECT_FALSE(g.pixel(1, 1));
  EXPECT_FALSE(g.pixel(0, 2));
}

}  // namespace
}  // namespace fontfile
