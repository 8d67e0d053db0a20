/*
 * Checks parseMapFile and openMap from outside: the spellings accepted, the message of each
 * refusal, both limits at their exact edge, and the choice between a built-in map and a file. The
 * parser tests pass text directly, and only the last test needs a file system, held in memory.
 * Messages are compared whole, so rewording one in map_file.cpp means changing it here too.
 */
#include "codemap/map_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/memory_file_system.h"

namespace codemap {
namespace {

TEST(MapFile, ReadsCodesPointsCommentsAndBlankLines) {
  // The lines vary what the parser must accept: leading spaces, a tab, a lower-case u, a decimal
  // code, CRLF, 0X, a single digit, and a last line with no line end.
  const std::string text =
      "# a game's own letters\n"
      "\n"
      "0x82 U+00E9   # e acute\n"
      "  65\tu+41\r\n"
      "0xFFFF U+10FFFF\n"
      "0X83 U+0\n"
      "0x84 U+00E9";  // no line end at the end
  io::Result<CodeMap> map = parseMapFile("game.map", text);
  ASSERT_TRUE(map.ok()) << map.status().report();
  EXPECT_EQ(map->name(), "game.map");
  // Seven lines, less the comment and the blank one.
  EXPECT_EQ(map->size(), 5U);
  EXPECT_EQ(map->toUnicode(0x82), 0x00E9U);
  EXPECT_EQ(map->toUnicode(0x41), 0x0041U);
  EXPECT_EQ(map->toUnicode(0xFFFF), 0x10FFFFU);
  // Point 0 is a real mapping and must differ from the nullopt of a code left out, as 0x80 is
  // below.
  EXPECT_EQ(map->toUnicode(0x83), 0U);
  EXPECT_EQ(map->toUnicode(0x80), std::nullopt);
  EXPECT_EQ(map->fromUnicode(0x00E9), 0x82);  // the lower of 0x82 and 0x84
  EXPECT_EQ(map->fromUnicode(0x10FFFF), 0xFFFF);
}

TEST(MapFile, RefusesABadLineNamingTheFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"one word", "0x82 U+00E9\n0x83\n",
       "f.map line 2: expected a code and a code point (as 0x82 U+00E9), not 0x83"},
      {"three words", "0x82 U+00E9 U+0301\n",
       "f.map line 1: expected a code and a code point (as 0x82 U+00E9), not 0x82 U+00E9 U+0301"},
      {"code out of range", "\n0x10000 U+0041\n",
       "f.map line 2: 0x10000 is not a code from 0 to 65535 (65 or 0x41)"},
      {"code not a number", "A U+0041\n",
       "f.map line 1: A is not a code from 0 to 65535 (65 or 0x41)"},
      {"negative code", "-1 U+0041\n",
       "f.map line 1: -1 is not a code from 0 to 65535 (65 or 0x41)"},
      {"point without U+", "0x41 0x41\n", "f.map line 1: 0x41 is not a code point (as U+00E9)"},
      {"point without digits", "0x41 U+\n", "f.map line 1: U+ is not a code point (as U+00E9)"},
      {"point not hex", "0x41 U+00G9\n", "f.map line 1: U+00G9 is not a code point (as U+00E9)"},
      {"point of seven digits", "0x41 U+0000041\n",
       "f.map line 1: U+0000041 is not a code point (as U+00E9)"},
      {"point out of range", "0x41 U+110000\n",
       "f.map line 1: U+110000 is beyond U+10FFFF, the last code point"},
      {"surrogate", "0x41 U+D800\n", "f.map line 1: U+D800 is a surrogate, not a character"},
      {"code twice", "0x41 U+0041\n# again\n65 U+0042\n",
       "f.map line 3: code 0x0041 is given twice (first on line 1)"},
      {"control bytes quoted", "0x41 U+\x1b[2J\n",
       "f.map line 1: U+\\x1b[2J is not a code point (as U+00E9)"},
      {"long word cut", "0x41 U+" + std::string(40, '0') + "\n",
       "f.map line 1: U+" + std::string(30, '0') + "... is not a code point (as U+00E9)"},
      {"nothing mapped", "# only a comment\n\n", "f.map maps no code"},
      {"empty", "", "f.map maps no code"},
  };
  for (const Case& c : cases) {
    const io::Result<CodeMap> map = parseMapFile("f.map", c.text);
    ASSERT_FALSE(map.ok()) << c.name;
    EXPECT_TRUE(map.status().isRefused()) << c.name;
    EXPECT_EQ(map.status().report(), c.message) << c.name;
  }
}

TEST(MapFile, RefusesAFileTooLargeBeforeReadingIt) {
  // One mapping and a line of spaces: 1 MiB exactly is read, a byte more is not.
  std::string text = "0x41 U+0041\n";
  // The 1 taken off leaves room for the closing line end: 12 bytes, 1048563 spaces and 1 more make
  // 1048576.
  text += std::string(kMaxMapFileBytes - text.size() - 1, ' ') + "\n";
  ASSERT_EQ(text.size(), kMaxMapFileBytes);
  EXPECT_TRUE(parseMapFile("big.map", text).ok());
  // The added byte is only a blank line, so nothing but the size can cause the refusal.
  text += "\n";
  const io::Result<CodeMap> map = parseMapFile("big.map", text);
  ASSERT_FALSE(map.ok());
  EXPECT_EQ(map.status().report(), "big.map is 1048577 bytes long; a map file has 1048576 at most");
}

TEST(MapFile, RefusesMoreMappingsThanCodesAtTheFirstOneTooMany) {
  std::string text;
  // The counter is wider than a code on purpose: a uint16_t would wrap after 65535 and the loop
  // would not end. Many codes may share one point; only a repeated code is refused.
  for (uint32_t code = 0; code <= kMaxCode; ++code) text += std::to_string(code) + " U+41\n";
  io::Result<CodeMap> all = parseMapFile("all.map", text);
  ASSERT_TRUE(all.ok()) << all.status().report();
  EXPECT_EQ(all->size(), kMaxMapFileEntries);
  EXPECT_EQ(all->fromUnicode(0x41), 0);
  // Code 0 is already mapped, so this line is a duplicate as well; the message expected below
  // shows that the count is checked first.
  text += "0 U+42\n";
  // Past the size limit the text would be refused for its length and never reach the mapping
  // count; it is about 710000 bytes.
  ASSERT_LE(text.size(), kMaxMapFileBytes);
  EXPECT_EQ(parseMapFile("all.map", text).status().report(),
            "all.map line 65537: more than 65536 mappings, one for every code");
}

TEST(MapFile, OpensABuiltInMapByNameElseTheFileOfThatName) {
  testkit::MemoryFileSystem files;
  const std::string text = "0x82 U+00E9\n";
  files.put("game.map", std::vector<uint8_t>(text.begin(), text.end()));
  // This file would give one mapping, so the size of 256 below proves that the built-in map was
  // taken.
  files.put("cp850", std::vector<uint8_t>(text.begin(), text.end()));

  io::Result<CodeMap> named = openMap(files, "cp850");  // the name wins over a file
  ASSERT_TRUE(named.ok()) << named.status().report();
  EXPECT_EQ(named->name(), "cp850");
  EXPECT_EQ(named->size(), 256U);

  io::Result<CodeMap> file = openMap(files, "game.map");
  ASSERT_TRUE(file.ok()) << file.status().report();
  EXPECT_EQ(file->toUnicode(0x82), 0x00E9U);
  EXPECT_EQ(file->size(), 1U);

  io::Result<CodeMap> missing = openMap(files, "cp9999");
  ASSERT_FALSE(missing.ok());
  // The refusal of the file read comes through unchanged, with no line number, as parsing never
  // began.
  EXPECT_EQ(missing.status().report(), "File doesn't exist:cp9999");
}

}  // namespace
}  // namespace codemap
