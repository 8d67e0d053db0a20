#include "convert/font_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/gzipped.h"

namespace convert {
namespace {

constexpr char kOneGlyphBdf[] =
    "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
    "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\n"
    "ENDFONT\n";

struct ImportTarget : ::testing::Test {
  fontstore::FontTable fonts;
  void SetUp() override { fontstore::allocateGlyphArrays(fonts); }
  fontstore::Font& font() { return fonts[0]; }
};

TEST_F(ImportTarget, ReadsPlainAndCompressedAlike) {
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
    ASSERT_TRUE(importFont(kOneGlyphBdf, "f.bdf", {}, font()).ok());
    auto changes = importFont(c.bytes, "f.bdf", {}, font());
    ASSERT_FALSE(changes.ok());
    EXPECT_NE(changes.status().report().find(c.words), std::string::npos)
        << changes.status().report();
    EXPECT_EQ(font().glyphCount, 1) << c.words;
    EXPECT_EQ(font().glyphs[0].code, 65);
  }
}

}  // namespace
}  // namespace convert
