/*
 * Checks detection on short byte strings, with near misses that must give no format, and the
 * lookup between names and enum values in both directions.
 */
#include "fontfile/font_format.h"

#include <gtest/gtest.h>

#include <string>

namespace fontfile {
namespace {

constexpr char kOneGlyphBdf[] =
    "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
    "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\n"
    "ENDFONT\n";

TEST(FontFormat, IsDetectedFromTheBytesAndNamedBothWays) {
  EXPECT_EQ(detectFontFormat(kOneGlyphBdf), FontFormat::kBdf);
  EXPECT_EQ(detectFontFormat("\n\nSTARTFONT 2.1\n"), FontFormat::kBdf);
  EXPECT_EQ(detectFontFormat("PNG?"), std::nullopt);
  EXPECT_EQ(detectFontFormat(std::string("\x36\x04\x02\x08", 4)), FontFormat::kPsf);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  EXPECT_EQ(detectFontFormat(std::string("\x72\xb5\x4a\x86\0\0\0\0", 8)), FontFormat::kPsf);
  // One byte short of the four that open the data above, so nothing matches.
  EXPECT_EQ(detectFontFormat("\x72\xb5\x4a"), std::nullopt);
  EXPECT_EQ(detectFontFormat(std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)),
            FontFormat::kSheet);
  EXPECT_EQ(formatNamed(formatName(FontFormat::kBdf)), FontFormat::kBdf);
  EXPECT_EQ(formatNamed(formatName(FontFormat::kPsf)), FontFormat::kPsf);
  EXPECT_EQ(formatNamed("sheet"), FontFormat::kSheet);
  // Names come from the table, where TrueType files go under "sfnt".
  EXPECT_EQ(formatNamed("ttf"), std::nullopt);
}

}  // namespace
}  // namespace fontfile
