#include "inspect/store_info.h"

#include <gtest/gtest.h>

namespace inspect {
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

TEST(InfoText, EscapesTheControlBytesOfNames) {
  storefile::LoadedStore t;
  fontstore::allocateGlyphArrays(t.fonts);
  t.fonts[0].name.assign(
      "\x1b[2J\x9b"
      "31m\xe9");
  t.fonts[1].name.assign("Plain");
  const std::string text = infoText("T.DAT", t, codec::BlockInfo{});
  // Control bytes as \xNN; other bytes above 0x7F as their Latin-1 letter in UTF-8.
  EXPECT_NE(text.find("Font 0 \"\\x1b[2J\\x9b31m\u00e9"), std::string::npos) << text;
  EXPECT_NE(text.find("Font 1 \"Plain"), std::string::npos) << text;
  for (char c : text) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text;
  // The JSON keeps the name's bytes, escaped as JSON escapes them.
  const std::string json = storeJson(t.fonts, t.trailer, nullptr, false).dump();
  EXPECT_NE(json.find("\"name\":\"\\u001b[2J\u009b31m\u00e9"), std::string::npos) << json;
}

}  // namespace
}  // namespace inspect
