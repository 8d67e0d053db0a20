#include "dumpfile/dump_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "testkit/memory_file_system.h"

namespace dumpfile {
namespace {

using fontstore::FontTable;

// A store with something in every corner the dump must keep: name bytes beyond the
// length, records beyond glyphCount, row offsets.
FontTable filledStore() {
  FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  for (size_t f = 0; f < 4; ++f) {
    fonts[f].name.chars.fill(static_cast<uint8_t>('a' + f));
    fonts[f].name.length = static_cast<uint8_t>(3 + f);
    fonts[f].glyphCount = static_cast<uint16_t>(10 * f + 1);
    for (size_t i = 0; i < fontstore::kMaxGlyphs; ++i) {
      fontstore::Glyph& g = fonts[f].glyphs[i];
      g.code = static_cast<uint16_t>(0x100 * f + i);
      g.rowOffset = static_cast<uint16_t>(i * 3);
      g.width = static_cast<uint8_t>(i % 16);
      g.heightCode = static_cast<uint8_t>(i);
      for (int r = 0; r < 13; ++r)
        g.rows[r] = static_cast<uint16_t>(i * 31 + static_cast<size_t>(r) * 1009);
    }
  }
  return fonts;
}

fontstore::RunTableTrailer someTrailer() {
  fontstore::RunTableTrailer t;
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(0xC0 + i);
  return t;
}

TEST(DumpFile, SaveLoadRoundTripIsExact) {
  testkit::MemoryFileSystem fs;
  fs.put("FONTS.DAT", {1, 2, 3});
  const FontTable fonts = filledStore();
  io::Status saved = saveDump(fs, "FONTS.DAT", "FONTS.ppm", fonts, someTrailer());
  ASSERT_TRUE(saved.ok()) << saved.report();
  const std::vector<uint8_t> first = fs.bytes("FONTS.ppm");
  ASSERT_EQ(first.size(), kDumpFileSize);
  ASSERT_TRUE(saveDump(fs, "FONTS.DAT", "FONTS.ppm", fonts, someTrailer()).ok());
  EXPECT_EQ(fs.bytes("FONTS.ppm"), first);

  FontTable loaded;
  fontstore::allocateGlyphArrays(loaded);
  fontstore::RunTableTrailer trailer{};
  ASSERT_TRUE(loadDump(fs, "FONTS.ppm", loaded, trailer).ok());
  EXPECT_EQ(encodeDump(loaded, trailer), first);
  EXPECT_EQ(trailer, someTrailer());
  EXPECT_EQ(loaded[2].name.chars, fonts[2].name.chars);
  EXPECT_EQ(loaded[3].glyphs[799].rows[12], fonts[3].glyphs[799].rows[12]);
}

TEST(DumpFile, LayoutIsLittleEndianAtFixedOffsets) {
  const std::vector<uint8_t> b = encodeDump(filledStore(), someTrailer());
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  } cases[] = {
      {"font 0 name length", 0, 3},
      {"font 1 name length", 25619, 4},
      {"font 3 name byte beyond length", 76857 + 16, 'd'},
      {"font 1 glyphCount low", 25619 + 17, 11},
      {"font 1 glyphCount high", 25619 + 18, 0},
      {"font 2 glyph 1 code low", 51238 + 19 + 32, 0x01},
      {"font 2 glyph 1 code high", 51238 + 19 + 32 + 1, 0x02},
      {"font 0 glyph 2 rowOffset", 19 + 64 + 2, 6},
      {"font 0 glyph 5 width", 19 + 160 + 4, 5},
      {"font 0 glyph 5 heightCode", 19 + 160 + 5, 5},
      {"trailer first byte", 102476, 0xC0},
      {"trailer last byte", 102507, 0xDF},
  };
  for (const Case& c : cases) EXPECT_EQ(b[c.offset], c.value) << c.name;
}

TEST(DumpFile, LoadFailuresLeaveStoreUnchanged) {
  const std::vector<uint8_t> good = encodeDump(filledStore(), someTrailer());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool present;
    int code;  // 0 for a refusal
  };
  std::vector<Case> cases = {
      {"missing", {}, false, ENOENT},
      {"empty", {}, true, io::kShortRead},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), true, io::kShortRead},
  };
  {
    std::vector<uint8_t> b = good;
    b[25619] = 17;
    cases.push_back({"name length 17", b, true, 0});
  }
  {
    std::vector<uint8_t> b = good;
    b[76857 + 17] = 0x21;  // 801
    b[76857 + 18] = 0x03;
    cases.push_back({"801 glyphs", b, true, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs;
    if (c.present) fs.put("F.ppm", c.bytes);
    FontTable fonts;
    fontstore::allocateGlyphArrays(fonts);
    fonts[0].name.assign("kept");
    fontstore::RunTableTrailer trailer{};
    io::Status r = loadDump(fs, "F.ppm", fonts, trailer);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.code(), c.code) << r.report();
    EXPECT_EQ(r.isRefused(), c.code == 0);
    EXPECT_EQ(fonts[0].name.str(), "kept");
    EXPECT_EQ(trailer, fontstore::RunTableTrailer{});
    // A file that was opened is closed again, also after a failed read.
    if (c.present) {
      EXPECT_EQ(fs.log().back(), "close");
    }
  }
}

TEST(DumpFile, LongerFileLoads) {
  std::vector<uint8_t> b = encodeDump(filledStore(), someTrailer());
  b.resize(b.size() + 100, 0xEE);
  testkit::MemoryFileSystem fs;
  fs.put("FONTS.ppm", b);
  FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fontstore::RunTableTrailer trailer{};
  ASSERT_TRUE(loadDump(fs, "FONTS.ppm", fonts, trailer).ok());
  EXPECT_EQ(trailer, someTrailer());
}

TEST(DumpFile, SaveRefusesToReplaceTheTarget) {
  testkit::MemoryFileSystem fs;
  const std::vector<uint8_t> target = {9, 8, 7};
  fs.put("x.ppm", target);
  io::Status r = saveDump(fs, "x.ppm", "x.ppm", filledStore(), someTrailer());
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.isRefused());
  EXPECT_EQ(r.text(), "The dump file's name x.ppm denotes the target file itself; nothing written");
  EXPECT_EQ(fs.bytes("x.ppm"), target);
}

}  // namespace
}  // namespace dumpfile
