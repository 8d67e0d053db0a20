#include "interchange/font_import.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "interchange/gzip.h"

namespace interchange {
namespace {

constexpr char kOneGlyphBdf[] =
    "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
    "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\n"
    "ENDFONT\n";

// `text` as a gzip file would hold it.
std::string gzipped(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(text.size() + 256, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct ImportTarget : ::testing::Test {
  fontstore::FontTable fonts;
  void SetUp() override { fontstore::allocateGlyphArrays(fonts); }
  fontstore::Font& font() { return fonts[0]; }
};

TEST_F(ImportTarget, ReadsPlainAndCompressedAlike) {
  for (const std::string& bytes : {std::string(kOneGlyphBdf), gzipped(kOneGlyphBdf)}) {
    auto changes = importFont(bytes, "f.bdf", {}, font());
    ASSERT_TRUE(changes.ok()) << changes.status().report();
    ASSERT_EQ(font().glyphCount, 1);
    EXPECT_EQ(font().glyphs[0].code, 65);
    EXPECT_EQ(font().glyphs[0].width, 5);
    EXPECT_EQ(font().glyphs[0].rows[7], 0b1111);
  }
}

TEST_F(ImportTarget, RefusesWhatItCannotReadAndKeepsTheFont) {
  const std::string whole = gzipped(kOneGlyphBdf);
  struct Case {
    std::string bytes;
    std::string words;
  } cases[] = {
      {"hello, not a font", "f.bdf line 1: not a BDF file"},
      {whole.substr(0, whole.size() / 2), "f.bdf: cannot decompress: the data ends early"},
      {"\x1f\x8b" + std::string(20, 'x'), "f.bdf: cannot decompress"},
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

TEST(Gzip, StopsAtTheLimit) {
  const std::string big = gzipped(std::string(1 << 20, 'a'));
  EXPECT_TRUE(gunzip(big, "z", 1 << 20).ok());
  auto cut = gunzip(big, "z", 1000);
  ASSERT_FALSE(cut.ok());
  EXPECT_NE(cut.status().report().find("more than"), std::string::npos);
}

TEST(Gzip, ReadsEveryMember) {
  auto both = gunzip(gzipped("one ") + gzipped("two"), "z");
  ASSERT_TRUE(both.ok()) << both.status().report();
  EXPECT_EQ(*both, "one two");
}

TEST(FontFormat, IsDetectedFromTheBytesAndNamedBothWays) {
  EXPECT_EQ(detectFontFormat(kOneGlyphBdf), FontFormat::kBdf);
  EXPECT_EQ(detectFontFormat("\n\nSTARTFONT 2.1\n"), FontFormat::kBdf);
  EXPECT_EQ(detectFontFormat("PNG?"), std::nullopt);
  EXPECT_EQ(detectFontFormat(std::string("\x36\x04\x02\x08", 4)), FontFormat::kPsf);
  EXPECT_EQ(detectFontFormat(std::string("\x72\xb5\x4a\x86\0\0\0\0", 8)), FontFormat::kPsf);
  EXPECT_EQ(detectFontFormat("\x72\xb5\x4a"), std::nullopt);
  EXPECT_EQ(detectFontFormat(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)),
            FontFormat::kSheet);
  EXPECT_EQ(formatNamed(formatName(FontFormat::kBdf)), FontFormat::kBdf);
  EXPECT_EQ(formatNamed(formatName(FontFormat::kPsf)), FontFormat::kPsf);
  EXPECT_EQ(formatNamed("sheet"), FontFormat::kSheet);
  EXPECT_EQ(formatNamed("ttf"), std::nullopt);
}

}  // namespace
}  // namespace interchange
