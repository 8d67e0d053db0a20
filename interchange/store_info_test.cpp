#include "interchange/store_info.h"

#include <gtest/gtest.h>

namespace interchange {
namespace {

TEST(StoreJson, KeepsEveryNameByteAndAllRows) {
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fonts[0].name.assign("A\xD6\x80 ");
  fonts[0].glyphCount = 1;
  fonts[0].glyphs[0] =
      fontstore::Glyph{0x141, 7, 5, 197, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFFFF}};
  fonts[1].name.length = 20;  // out of range, as only a dump can hold: cut to 16
  fonts[1].glyphCount = 900;  // likewise cut to 800
  fontstore::RunTableTrailer trailer{};
  trailer[0] = 0xAB;
  codec::BlockPositions pos{10, 20, 32};

  const auto target = storeJson(fonts, trailer, &pos, false);
  EXPECT_EQ(target["blockStart"], 10);
  EXPECT_EQ(target["tailStart"], 32);
  // Byte b becomes the character U+00bb, so the name maps back byte for byte.
  EXPECT_EQ(target["fonts"][0]["name"].get<std::string>(), "A\u00d6\u0080 ");
  const auto& glyph = target["fonts"][0]["glyphs"][0];
  EXPECT_EQ(glyph["code"], 0x141);
  EXPECT_FALSE(glyph.contains("rowOffset"));
  EXPECT_EQ(glyph["rows"].size(), 13u);
  EXPECT_EQ(glyph["rows"][12], 0xFFFF);
  EXPECT_EQ(target["trailer"].get<std::string>().substr(0, 4), "ab00");
  EXPECT_EQ(target["fonts"][1]["name"].get<std::string>().size(), 16u);
  EXPECT_EQ(target["fonts"][1]["glyphs"].size(), 800u);

  const auto dump = storeJson(fonts, trailer, nullptr, true);
  EXPECT_FALSE(dump.contains("blockStart"));
  EXPECT_EQ(dump["fonts"][0]["glyphs"][0]["rowOffset"], 7);
}

}  // namespace
}  // namespace interchange
