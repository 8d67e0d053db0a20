#include "codemap/code_map.h"

#include <gtest/gtest.h>

#include <string>

#include "charset/cp437.h"

namespace codemap {
namespace {

TEST(CodeMap, EveryNameListedIsFoundAndCarriesItsName) {
  const std::span<const std::string_view> names = mapNames();
  ASSERT_EQ(names.size(), 25U);  // unicode, 7 code pages, 15 ISO sets, 2 KOI8 sets
  EXPECT_EQ(names.front(), "unicode");
  for (const std::string_view n : names) {
    const CodeMap* map = findMap(n);
    ASSERT_NE(map, nullptr) << n;
    EXPECT_EQ(map->name(), n);
  }
  EXPECT_EQ(findMap("iso8859-12"), nullptr);  // never published
  EXPECT_EQ(findMap("CP437"), nullptr);       // names are exact
  EXPECT_EQ(findMap(""), nullptr);
  EXPECT_EQ(mapNamesText().substr(0, 22), "unicode, cp437, cp850,");
  EXPECT_EQ(mapNamesText().substr(mapNamesText().size() - 16), ", koi8-r, koi8-u");
}

TEST(CodeMap, NamedMapsGiveTheirCharactersBothWays) {
  struct Case {
    const char* map;
    uint16_t code;
    char32_t point;
  };
  const Case cases[] = {
      {"cp437", 0x82, 0x00E9},      {"cp437", 0xDB, 0x2588},      {"cp850", 0xD5, 0x0131},
      {"cp852", 0xA5, 0x0105},      {"cp866", 0x80, 0x0410},      {"cp1250", 0x8A, 0x0160},
      {"cp1251", 0xC0, 0x0410},     {"cp1252", 0x80, 0x20AC},     {"iso8859-1", 0xE9, 0x00E9},
      {"iso8859-2", 0xB1, 0x0105},  {"iso8859-5", 0xB0, 0x0410},  {"iso8859-7", 0xC1, 0x0391},
      {"iso8859-15", 0xA4, 0x20AC}, {"iso8859-16", 0xAA, 0x0218}, {"koi8-r", 0xC1, 0x0430},
      {"koi8-u", 0xA4, 0x0454},     {"unicode", 0x0041, 0x0041},  {"unicode", 0xFFFD, 0xFFFD},
  };
  for (const Case& c : cases) {
    const CodeMap* map = findMap(c.map);
    ASSERT_NE(map, nullptr) << c.map;
    EXPECT_EQ(map->toUnicode(c.code), c.point) << c.map << " " << c.code;
    EXPECT_EQ(map->fromUnicode(c.point), c.code) << c.map << " " << c.code;
  }
}

TEST(CodeMap, SingleByteMapsCoverTheBytesOnly) {
  const CodeMap& latin1 = *findMap("iso8859-1");
  EXPECT_EQ(latin1.size(), 256U);
  EXPECT_EQ(latin1.toUnicode(0x100), std::nullopt);
  EXPECT_EQ(latin1.fromUnicode(0x0100), std::nullopt);  // Ā is no Latin-1 character
  EXPECT_EQ(latin1.fromUnicode(0x110000), std::nullopt);
  // Bytes a character set leaves undefined have no character.
  EXPECT_EQ(findMap("cp1252")->toUnicode(0x81), std::nullopt);
  EXPECT_EQ(findMap("iso8859-3")->toUnicode(0xA5), std::nullopt);
  EXPECT_EQ(findMap("iso8859-11")->toUnicode(0xDB), std::nullopt);
}

TEST(CodeMap, UnicodeIsTheIdentityOverTheStoresCodesWithoutSurrogates) {
  const CodeMap& u = *findMap("unicode");
  EXPECT_EQ(u.toUnicode(0), 0U);
  EXPECT_EQ(u.toUnicode(0xFFFF), 0xFFFFU);
  EXPECT_EQ(u.toUnicode(0xD800), std::nullopt);
  EXPECT_EQ(u.toUnicode(0xDFFF), std::nullopt);
  EXPECT_EQ(u.fromUnicode(0xDC00), std::nullopt);
  EXPECT_EQ(u.fromUnicode(0x10000), std::nullopt);  // beyond the store's codes
  EXPECT_EQ(u.size(), 0x10000U - 0x800U);
}

// The built-in character set's table and the cp437 map agree on every code but 0,
// which the character set gives no character and iconv the NUL control; 0x01-0x1F and
// 0x7F are the VGA's graphic characters in both.
TEST(CodeMap, Cp437AgreesWithTheBuiltInCharacterSet) {
  const CodeMap& cp437 = *findMap("cp437");
  EXPECT_EQ(cp437.toUnicode(0), 0U);
  for (uint16_t code = 1; code < 256; ++code) {
    EXPECT_EQ(cp437.toUnicode(code), char32_t{charset::kCp437Unicode[code]}) << code;
  }
  EXPECT_EQ(cp437.toUnicode(0x01), 0x263AU);  // ☺, not START OF HEADING
  EXPECT_EQ(cp437.fromUnicode(0x0001), std::nullopt);
}

TEST(CodeMap, SeveralCodesOfOnePointGiveTheLowestBack) {
  const CodeMap map =
      CodeMap::fromEntries("m", {{0x90, 0x00E9}, {0x82, 0x00E9}, {0x41, 0x0041}, {0x300, 0x00E9}});
  EXPECT_EQ(map.fromUnicode(0x00E9), 0x82);
  EXPECT_EQ(map.toUnicode(0x90), 0x00E9U);
  EXPECT_EQ(map.toUnicode(0x300), 0x00E9U);
  EXPECT_EQ(map.toUnicode(0x42), std::nullopt);
  EXPECT_EQ(map.fromUnicode(0x0042), std::nullopt);
  EXPECT_EQ(map.size(), 4U);
}

}  // namespace
}  // namespace codemap
