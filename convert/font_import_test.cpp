/*
 * Runs importFont on small BDF texts built in memory and checks the glyphs, change lines or
 * refusal it leaves. Each test gets its own font table, imports into font 0 and reads the result
 * back through that table. Imports meant to fail run against a font that already holds glyphs, so
 * the checks after them show that a refusal leaves it alone. Several expected messages are
 * compared word for word, so rewording one in the reader or the fitting means changing it here
 * too.
 */
#include "convert/font_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codemap/code_map.h"
#include "convert/fit.h"
#include "fontfile/bdf.h"
#include "testkit/gzipped.h"
#include "testkit/test_fonts.h"

namespace convert {
namespace {

// The baseline lies under row 7 (ascent 8, descent 0), so a one-row box at offset 0 lands in row
// 7. F0 sets the four leftmost pixels, which the store holds as bits 0 to 3.
constexpr char kOneGlyphBdf[] =
    "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
    "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\n"
    "ENDFONT\n";

// importFont requires allocated glyph arrays, hence the allocation in SetUp before any test body
// runs.
struct ImportTarget : ::testing::Test {
  fontstore::FontTable fonts;
  void SetUp() override { fontstore::allocateGlyphArrays(fonts); }
  fontstore::Font& font() { return fonts[0]; }
};

TEST_F(ImportTarget, ReadsPlainAndCompressedAlike) {
  // The second pass imports over the first one's glyph; a count still at 1 shows that without
  // `only` the file's glyphs replace the font's.
  for (const std::string& bytes : {std::string(kOneGlyphBdf), testkit::gzipped(kOneGlyphBdf)}) {
    auto changes = importFont(bytes, "f.bdf", {}, font());
    ASSERT_TRUE(changes.ok()) << changes.status().report();
    ASSERT_EQ(font().glyphCount, 1);
    EXPECT_EQ(font().glyphs[0].code, 65);
    EXPECT_EQ(font().glyphs[0].width, 5);
    EXPECT_EQ(font().glyphs[0].rows[7], 0b1111);
  }
}

TEST_F(ImportTarget, RefusesWhatItCannotReadAndKeepsTheFont) {
  const std::string whole = testkit::gzipped(kOneGlyphBdf);
  struct Case {
    std::string bytes;
    std::string words;
  } cases[] = {
      {"hello, not a font", "f.bdf line 1: not a BDF file"},
      {whole.substr(0, whole.size() / 2), "f.bdf: cannot decompress: the data ends early"},
      {"\x1f\x8b" + std::string(20, 'x'), "f.bdf: cannot decompress"},
      // Compressed, a file is held to the bound of an uncompressed one.
      {testkit::gzipped(std::string(kMaxFontFileBytes + 1, ' ')),
       "f.bdf: cannot decompress: more than 16 MiB"},
  };
  for (const Case& c : cases) {
    // Puts a known glyph in the font before each bad input, so the checks after the refusal have
    // something to find unchanged.
    ASSERT_TRUE(importFont(kOneGlyphBdf, "f.bdf", {}, font()).ok());
    auto changes = importFont(c.bytes, "f.bdf", {}, font());
    ASSERT_FALSE(changes.ok());
    EXPECT_NE(changes.status().report().find(c.words), std::string::npos)
        << changes.status().report();
    EXPECT_EQ(font().glyphCount, 1) << c.words;
    EXPECT_EQ(font().glyphs[0].code, 65);
  }
}

// A BDF font `height` rows tall whose glyphs (code, first row's byte) are 4 wide, the
// byte in the top row.
std::string bdfOf(int height, const std::vector<std::pair<int64_t, int>>& glyphs) {
  std::string out = "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT " + std::to_string(height) +
                    "\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) +
                    "\n";
  for (auto [code, row] : glyphs) {
    // With descent 0 the top row sits height - 1 above the baseline: for height 8 the offset is 7,
    // which is row 0 of the glyph. Only the byte's upper four bits fall inside the 4-wide box.
    out += "STARTCHAR g\nENCODING " + std::to_string(code) + "\nDWIDTH 4 0\nBBX 4 1 0 " +
           std::to_string(height - 1) + "\nBITMAP\n" + fontstore::hexByte(uint8_t(row)) +
           "\nENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// "code:row0:heightCode" of each glyph, in store order.
std::vector<std::string> glyphsOf(const fontstore::Font& f) {
  // Row 0 prints in decimal with the leftmost pixel as bit 0, the reverse of the file's order:
  // 0x80 gives 1, 0x40 gives 2, 0x20 gives 4 and 0x10 gives 8.
  std::vector<std::string> out;
  for (const fontstore::Glyph& g : fontstore::glyphsInUse(f)) {
    out.push_back(fontstore::codeText(g.code) + ":" + std::to_string(g.rows[0]) + ":" +
                  std::to_string(g.heightCode));
  }
  return out;
}

TEST_F(ImportTarget, FitCutsByTheInkOfEveryGlyphThoughItReadsOnlyTheRowsOfThoseKept) {
  // 16 rows cut to 13: the 800 glyphs kept have a pixel on the bottom row, the 900
  // past the 800 lowest codes four on the top row, so the cut keeps the top. As plain
  // BDF, CR LF BDF and gzipped, through the map and --only too.
  std::string text =
      "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 16\nFONT_DESCENT 0\n"
      "ENDPROPERTIES\nCHARS 1700\n";
  for (int code = 0; code < 1700; ++code) {
    // Cutting the bottom loses 800 pixels (800 glyphs of one), cutting the top 3600 (900 of four).
    // The choice flips if the left-out glyphs' ink goes uncounted. Their codes start at 800 + 200
    // = 1000, the 0x03E8 of the last message.
    const bool kept = code < 800;
    text += "STARTCHAR g\nENCODING " + std::to_string(kept ? code : code + 200) +
            "\nDWIDTH 4 0\nBBX 4 1 0 " + (kept ? "0" : "15") + "\nBITMAP\n" + (kept ? "80" : "F0") +
            "\nENDCHAR\n";
  }
  text += "ENDFONT\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string cut =
      "font height 16 made 13 by cutting 3 rows at the bottom, the cut that keeps the most set "
      "pixels";
  ImportRequest fit;
  fit.fit = true;
  ImportRequest mapped = fit;
  mapped.map = codemap::findMap("unicode");
  ImportRequest only = fit;
  // Covers every code, so nothing is left out and the same messages are due. These passes run last
  // and join a font that already holds the 13-row glyphs of the earlier ones.
  only.only = {{0, 0xFFFF}};
  for (const ImportRequest& request : {fit, mapped, only}) {
    for (const std::string& bytes : {text, crlf, testkit::gzipped(text)}) {
      auto changes = importFont(bytes, "f.bdf", request, font());
      ASSERT_TRUE(changes.ok()) << changes.status().report();
      ASSERT_FALSE(changes->empty());
      EXPECT_EQ(changes->front(), cut);
      ASSERT_GE(changes->size(), 2u);
      EXPECT_EQ(changes->rbegin()[1],
                "the cut took ink from 800 glyphs: 0x0000, 0x0001, 0x0002, 0x0003, 0x0004, "
                "0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x000A, 0x000B and 788 more; cutting 3 "
                "rows from the top keeps the most glyphs whole (all)");
      // joinGlyphs appends its own changes after the fitting's, so with `only` this also shows
      // that the join reported none.
      EXPECT_EQ(changes->back(),
                "900 glyphs left out of 1700: 900 past the 800 lowest codes (from code 0x03E8 "
                "on)");
    }
  }
  // The fitting of the whole reading gives the same.
  auto whole = fontfile::parseBdf(text, "f.bdf");
  // Parsed with no choice of rows, as the reference for the imports above, which pass rowUses to
  // the reader.
  ASSERT_TRUE(whole.ok());
  auto fitted = fitGlyphs(*whole, "f.bdf", true);
  ASSERT_TRUE(fitted.ok());
  EXPECT_EQ(fitted->changes.front(), cut);
}

TEST_F(ImportTarget, MapGivesEachCodePointItsCodeAndLeavesOutWhatItLacks) {
  const std::string bdf =
      bdfOf(8, {{0x41, 0x80}, {0xE9, 0x40}, {0x100, 0x20}, {0x11F, 0x20}, {0xC9, 0x10}});
  ImportSelection selection;
  ImportRequest request;
  request.map = codemap::findMap("cp437");
  request.selection = &selection;
  auto changes = importFont(bdf, "f.bdf", request, font());
  ASSERT_TRUE(changes.ok()) << changes.status().report();
  // é is 0x82 and É 0x90 in code page 437; bit 7 of the file's row is column 0.
  EXPECT_EQ(glyphsOf(font()), (std::vector<std::string>{"0x0041:1:6", "0x0082:2:6", "0x0090:8:6"}));
  // The import adds to `unmapped` without resetting it, so these checks come before the second
  // import, which shares the record.
  EXPECT_EQ(selection.unmapped, 2u);
  EXPECT_EQ(selection.firstUnmapped, (std::vector<char32_t>{0x100, 0x11F}));

  const std::string none = bdfOf(8, {{0x100, 0x80}});
  auto refused = importFont(none, "f.bdf", request, font());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().report(), "f.bdf: no glyph has a code point that map cp437 holds");
  EXPECT_EQ(font().glyphCount, 3);
}

TEST_F(ImportTarget, OnlyTheCodesAskedForJoinTheFontAndTheRestStays) {
  font() = testkit::fontOf({testkit::glyph(0x41, 5, 6, {0x7}), testkit::glyph(0x43, 5, 6, {0x7})});
  font().name.assign("GAME");
  fonts[1] = testkit::fontOf({testkit::glyph(0x41, 5, 6, {0x7})});
  const fontstore::Font other = fonts[1];
  // One glyph for each outcome: 0x44 is not asked for, 0x42 joins, 0x41 replaces the font's, and
  // -1 has no code to match. 0x42 precedes 0x41 here, yet the font must end up in code order.
  const std::string bdf = bdfOf(8, {{0x44, 0x80}, {0x42, 0x40}, {0x41, 0x20}, {-1, 0x10}});
  ImportSelection selection;
  ImportRequest request;
  request.only = {{0x41, 0x42}, {0x45, 0x46}};
  request.selection = &selection;
  auto changes = importFont(bdf, "f.bdf", request, font());
  ASSERT_TRUE(changes.ok()) << changes.status().report();
  EXPECT_EQ(glyphsOf(font()), (std::vector<std::string>{"0x0041:4:6", "0x0042:2:6", "0x0043:7:6"}));
  EXPECT_EQ(font().name.str(), "GAME");
  // The neighbouring font in the table must not change when glyphs are inserted into font 0.
  EXPECT_EQ(glyphsOf(fonts[1]), glyphsOf(other));
  EXPECT_EQ(selection.replaced, 1);
  EXPECT_EQ(selection.added, 1);
  EXPECT_EQ(selection.missing, 2u);
  EXPECT_EQ(selection.firstMissing, (std::vector<uint16_t>{0x45, 0x46}));

  request.only = {{0x50, 0x50}};
  auto refused = importFont(bdf, "f.bdf", request, font());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().report(), "f.bdf: no glyph of the codes asked for");
  EXPECT_EQ(font().glyphCount, 3);
}

TEST_F(ImportTarget, OnlyFitsTheGlyphsTakenToTheHeightOfTheFontTheyJoin) {
  // Font 0 is 8 rows (height code 6), the file 13: refused, or with fit cut to 8 rows
  // where the taken glyphs' ink lies. Glyph 0x42 has ink on the last row only, and is
  // not taken, so it does not move the cut.
  font() = testkit::fontOf({testkit::glyph(0x41, 5, 6, {0x7})});
  std::string bdf = bdfOf(13, {{0x41, 0x80}, {0x42, 0xF0}});
  // bdfOf inks the top row of both glyphs; the last match is 0x42's box, which moves to the bottom
  // row. Were its four pixels counted against 0x41's one, the cut would fall at the top instead.
  bdf.replace(bdf.rfind("BBX 4 1 0 12"), 12, "BBX 4 1 0 0");
  ImportRequest request;
  request.only = std::vector<edit::CodeRange>{{0x41, 0x41}};
  auto refused = importFont(bdf, "f.bdf", request, font());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().report(),
            "f.bdf: the font is 13 rows tall (FONT_ASCENT 13 + FONT_DESCENT 0), taller than the "
            "8 rows of the font its glyphs join");
  // The refusal also carries a remedy apart from its text, telling the caller that `fit` would let
  // the import through.
  EXPECT_EQ(refused.status().remedy(), io::Remedy::kFit);
  EXPECT_EQ(glyphsOf(font()), (std::vector<std::string>{"0x0041:7:6"}));

  request.fit = true;
  auto changes = importFont(bdf, "f.bdf", request, font());
  ASSERT_TRUE(changes.ok()) << changes.status().report();
  EXPECT_EQ(glyphsOf(font()), (std::vector<std::string>{"0x0041:1:6"}));
  ASSERT_FALSE(changes->empty());
  EXPECT_EQ(changes->front(),
            "font height 13 made 8 by cutting 5 rows at the bottom, the cut that keeps the most "
            "set pixels");
}

}  // namespace
}  // namespace convert
