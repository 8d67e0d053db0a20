#include "codec/load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace codec {
namespace {

using fontstore::FontTable;
using fontstore::Glyph;
using testkit::TargetFixture;

struct Loaded {
  io::Status status;
  FontTable fonts;
  fontstore::RunTableTrailer trailer{};
};

Loaded load(const std::vector<uint8_t>& bytes, size_t blockStart,
            const FontTable* before = nullptr) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", bytes);
  Loaded l;
  if (before) {
    l.fonts = *before;
  } else {
    fontstore::allocateGlyphArrays(l.fonts);
  }
  l.status = loadFonts(fs, "T.DAT", static_cast<int32_t>(blockStart), l.fonts, l.trailer);
  return l;
}

// Compares what loading defines: names, counts and each glyph's code, width, height
// code and rows.
void expectSameStore(const FontTable& actual, const FontTable& expected) {
  for (size_t f = 0; f < 4; ++f) {
    SCOPED_TRACE("font " + std::to_string(f));
    EXPECT_EQ(actual[f].name.str(), expected[f].name.str());
    ASSERT_EQ(actual[f].glyphCount, expected[f].glyphCount);
    for (int i = 0; i < actual[f].glyphCount; ++i) {
      const Glyph& a = actual[f].glyphs[static_cast<size_t>(i)];
      const Glyph& e = expected[f].glyphs[static_cast<size_t>(i)];
      EXPECT_EQ(a.code, e.code) << "glyph " << i;
      EXPECT_EQ(a.width, e.width) << "glyph " << i;
      EXPECT_EQ(a.heightCode, e.heightCode) << "glyph " << i;
      EXPECT_EQ(0, std::memcmp(a.rows, e.rows, sizeof a.rows)) << "glyph " << i;
    }
  }
}

TEST(Load, DecodesTypicalFixture) {
  TargetFixture t = TargetFixture::typical();
  Loaded l = load(t.build(), t.blockStart());
  ASSERT_TRUE(l.status.ok()) << l.status.report();
  expectSameStore(l.fonts, t.expectedFonts());
  EXPECT_EQ(l.fonts[0].name.str(), "Alpha           ");  // bytes 0 became spaces
  EXPECT_EQ(l.trailer, t.trailer);
  // Codes count in 16 bits through 0xFFFF.
  EXPECT_EQ(l.fonts[1].glyphs[5].code, 0xFFFE);
  EXPECT_EQ(l.fonts[1].glyphs[7].code, 0x0000);
  EXPECT_EQ(l.fonts[3].glyphCount, 1);
}

// In a file that goes on far behind the block, the load reads the block's parts alone:
// the head's font headers, the run and width records, then the bitmaps, one read each.
TEST(Load, ReadsOnlyTheBlocksBytes) {
  TargetFixture t = TargetFixture::typical();
  t.tailLength = 1 << 20;
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", t.build());
  FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fontstore::RunTableTrailer trailer{};
  fs.clearLog();
  ASSERT_TRUE(loadFonts(fs, "T.DAT", static_cast<int32_t>(t.blockStart()), fonts, trailer).ok());
  expectSameStore(fonts, t.expectedFonts());
  int64_t bytesRead = 0;
  int reads = 0;
  for (const std::string& entry : fs.log()) {
    if (entry.rfind("read ", 0) != 0) continue;
    ++reads;
    bytesRead += std::stoll(entry.substr(5));
  }
  EXPECT_EQ(reads, 3);
  EXPECT_LE(bytesRead, static_cast<int64_t>(t.blockLength()));
}

TEST(Load, LayoutVariantsDecodeTheSame) {
  struct Case {
    const char* name;
    TargetFixture fixture;
  };
  std::vector<Case> cases;
  {
    TargetFixture t = TargetFixture::typical();
    t.fonts[2].runs = {{0x50, 2, 9, 169, 7}};  // 13 rows from row 7: 1 + 8 + 4 rows of three groups
    cases.push_back({"start row inside a group", t});
  }
  {
    TargetFixture t = TargetFixture::typical();
    t.fonts[2].runs = {{0x50, 2, 9, 169, 26},
                       {0x60, 2, 9, 169, 0}};  // second run first in the section
    cases.push_back({"runs out of code order in the section", t});
  }
  {
    TargetFixture t = TargetFixture::typical();
    t.prefix = 60001;
    cases.push_back({"block elsewhere in the file", t});
  }
  {
    TargetFixture t = TargetFixture::typical();
    t.fonts[0].runs.push_back({0x400, 300, 2, 6});
    cases.push_back({"run of more than 256 codes is read whole", t});
  }
  {
    TargetFixture t = TargetFixture::typical();
    t.fonts[3].name = "";
    t.fonts[3].runs = {{0x21, 1, 12, 0}, {0x22, 2, 12, 197}};  // height code 0: no rows
    cases.push_back({"height 0 glyph and empty name", t});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l = load(c.fixture.build(), c.fixture.blockStart());
    ASSERT_TRUE(l.status.ok()) << l.status.report();
    expectSameStore(l.fonts, c.fixture.expectedFonts());
  }
}

TEST(Load, IgnoresFieldsItDoesNotRead) {
  TargetFixture t = TargetFixture::typical();
  std::vector<uint8_t> f = t.build();
  const size_t s = t.blockStart();
  f[s + 1044] ^= 0xFF;                     // checksum
  f[s + 1050] ^= 0x01;                     // length field
  f[s + 1260 + 6] ^= 0x01;                 // notSixRows of the first run
  size_t records = s + 1260 + 8 * 8 + 32;  // typical() has 8 runs
  for (size_t w = 0; w < 12; ++w) {
    f[records + 12 * w + 5] = 0x77;   // the record's constant bytes
    f[records + 12 * w + 10] = 0x99;  // sectionRows
  }
  Loaded l = load(f, s);
  ASSERT_TRUE(l.status.ok()) << l.status.report();
  expectSameStore(l.fonts, t.expectedFonts());
}

TEST(Load, ReplacesStoreButKeepsRecordsBeyondCountAndRowOffsets) {
  TargetFixture t = TargetFixture::typical();
  FontTable before;
  fontstore::allocateGlyphArrays(before);
  before[0].name.assign("edited");
  before[0].glyphs[0].rowOffset = 0x1234;
  before[3].glyphs[1].code = 0xBEEF;  // font 3 has one glyph; record 1 is beyond it
  Loaded l = load(t.build(), t.blockStart(), &before);
  ASSERT_TRUE(l.status.ok());
  EXPECT_EQ(l.fonts[0].name.str(), "Alpha           ");
  EXPECT_EQ(l.fonts[0].glyphs[0].rowOffset, 0x1234);
  EXPECT_EQ(l.fonts[3].glyphs[1].code, 0xBEEF);
}

TEST(Load, RefusalsAndShortReadsLeaveStoreUnchanged) {
  TargetFixture t = TargetFixture::typical();
  const size_t s = t.blockStart();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool refused;
  };
  std::vector<Case> cases;
  for (uint8_t widthCode : {uint8_t{12}, uint8_t{15}}) {
    std::vector<uint8_t> f = t.build();
    f[s + 1260 + 6] = static_cast<uint8_t>((f[s + 1260 + 6] & 0xC3) | widthCode << 2);
    cases.push_back({"width code beyond 11", f, true});
  }
  {
    TargetFixture big = t;
    big.fonts[1].runs.push_back({0x1000, 793, 2, 197});  // 8 + 793 = 801 glyphs
    cases.push_back({"801 glyphs", big.build(), true});
  }
  {
    std::vector<uint8_t> f = t.build();
    f.resize(s + 1270);
    cases.push_back({"cut in the run records", f, false});
  }
  {
    std::vector<uint8_t> f = t.build();
    f.resize(s + 1100);
    cases.push_back({"cut in the font headers", f, false});
  }
  {
    std::vector<uint8_t> f = t.build();
    f.resize(s + t.blockLength() - 40);
    cases.push_back({"cut in the sections", f, false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontTable before;
    fontstore::allocateGlyphArrays(before);
    before[0].name.assign("kept");
    Loaded l = load(c.bytes, s, &before);
    ASSERT_FALSE(l.status.ok());
    EXPECT_EQ(l.status.isRefused(), c.refused) << l.status.report();
    if (!c.refused) {
      EXPECT_EQ(l.status.code(), io::kShortRead);
    }
    EXPECT_EQ(l.fonts[0].name.str(), "kept");
    EXPECT_EQ(l.fonts[0].glyphCount, 0);
  }
}

TEST(Load, AcceptsExactly800Glyphs) {
  TargetFixture t = TargetFixture::typical();
  t.fonts[1].runs.push_back({0x1000, 792, 2, 197});
  Loaded l = load(t.build(), t.blockStart());
  ASSERT_TRUE(l.status.ok()) << l.status.report();
  EXPECT_EQ(l.fonts[1].glyphCount, 800);
}

// A block near 2^31 in a file of 3 GiB: it loads where everything it reads lies within
// 31 bits; where a part of it lies further, that part is refused with its position and
// the store is left as it was.
TEST(Load, BlockNearTheFurthestOffset) {
  TargetFixture t = TargetFixture::typical();
  t.prefix = 0;
  std::vector<uint8_t> file = t.build();
  const std::vector<uint8_t> block(file.begin(), file.begin() + static_cast<long>(t.blockLength()));
  constexpr int64_t kMax = 2147483647;
  struct Case {
    const char* name;
    int64_t blockStart;
    std::string expected;  // the refusal, or "ok"
  } cases[] = {
      {"whole block within 31 bits", kMax + 1 - static_cast<int64_t>(block.size()), "ok"},
      {"bitmaps past 2^31 - 1", kMax - 1600, "A glyph's bitmap at offset "},
      {"width records past 2^31 - 1", kMax - 1400, "A width record at offset 2147483651 "},
      {"run records past 2^31 - 1", kMax - 1200, "The first run record at offset 2147483707 "},
      {"font headers past 2^31 - 1", kMax - 1000, "The first font header at offset 2147483727 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs;
    fs.putSparse("T.DAT", {}, int64_t{3} << 30);
    fs.putExtent("T.DAT", c.blockStart, block);
    FontTable fonts;
    fontstore::allocateGlyphArrays(fonts);
    fonts[0].name.assign("kept");
    fontstore::RunTableTrailer trailer{};
    io::Status s = loadFonts(fs, "T.DAT", static_cast<int32_t>(c.blockStart), fonts, trailer);
    if (c.expected == "ok") {
      ASSERT_TRUE(s.ok()) << s.report();
      expectSameStore(fonts, t.expectedFonts());
      continue;
    }
    EXPECT_TRUE(s.isRefused()) << s.report();
    EXPECT_EQ(s.text().rfind(c.expected, 0), 0u) << s.text();
    EXPECT_NE(s.text().find("lies past offset 2147483647, the furthest the font block format "
                            "can address, in T.DAT"),
              std::string::npos)
        << s.text();
    EXPECT_EQ(fonts[0].name.str(), "kept");
  }
}

}  // namespace
}  // namespace codec
