#include "codec/encode.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "codec/block_format.h"
#include "testkit/test_fonts.h"

namespace codec {
namespace {

using fontstore::FontTable;
using fontstore::Glyph;

// A store of four one-glyph fonts for encodeFontBlock.
FontTable tinyStore() {
  FontTable fonts;
  fonts.fill(testkit::fontOf({testkit::glyph(0x41, 4, 6, {0xF, 0x9, 0xF})}));
  return fonts;
}

std::vector<uint8_t> oldBlock() {
  std::vector<uint8_t> b(1484, 0);
  for (size_t i = 0; i < 1260; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

TEST(Encode, OneWidthFromAllFontsGoesInOrder0213) {
  FontTable fonts = tinyStore();  // one 8-row glyph of width 4 per font
  fontstore::RunTableTrailer trailer{};
  ASSERT_TRUE(encodeFontBlock(oldBlock(), fonts, trailer).ok());
  EXPECT_EQ(fonts[0].glyphs[0].rowOffset, 0);
  EXPECT_EQ(fonts[2].glyphs[0].rowOffset, 8);
  EXPECT_EQ(fonts[1].glyphs[0].rowOffset, 16);
  EXPECT_EQ(fonts[3].glyphs[0].rowOffset, 24);
}

TEST(Encode, WidthRecordsAndFillers) {
  FontTable fonts = tinyStore();
  fonts[0].glyphs[0].width = 3;  // width 3, 8 rows: 3 bytes and one filler byte
  fontstore::RunTableTrailer trailer{};
  auto block = encodeFontBlock(oldBlock(), fonts, trailer);
  ASSERT_TRUE(block.ok());
  const uint8_t* records = block->data() + 1260 + 4 * 8 + 32;
  auto distance = [&](int w) { return readBe16(records + 12 * (w - 2) + 2); };
  auto rows = [&](int w) { return readBe16(records + 12 * (w - 2) + 10); };
  EXPECT_EQ(distance(2), 12 * 12);  // empty: points where the next section begins
  EXPECT_EQ(rows(2), 0);
  EXPECT_EQ(distance(3), 12 * 11);
  EXPECT_EQ(rows(3), 8);
  EXPECT_EQ(distance(4), 12 * 10 + 4);  // 3 bytes + 1 filler
  EXPECT_EQ(rows(4), 24);
  EXPECT_EQ(distance(5), 12 * 9 + 4 + 12);  // 24 rows of width 4: 12 bytes, no filler
  EXPECT_EQ(block->size(), 1436u + 32 + 16 + 16);
  const uint8_t* rec4 = records + 12 * 2;
  EXPECT_EQ(std::vector<uint8_t>(rec4, rec4 + 12),
            (std::vector<uint8_t>{0, 0, 0, 124, 0, 1, 0, 4, 0, 0, 0, 24}));
}

TEST(Encode, CutsRuns) {
  struct G {
    uint16_t code;
    uint8_t width;
    uint8_t heightCode;
  };
  struct Case {
    const char* name;
    std::vector<G> glyphs;
    std::vector<std::pair<uint16_t, uint16_t>> runs;
  } cases[] = {
      {"consecutive, one width", {{1, 4, 6}, {2, 4, 6}, {3, 4, 6}}, {{1, 3}}},
      {"width changes", {{1, 4, 6}, {2, 5, 6}}, {{1, 1}, {2, 2}}},
      {"gap in codes", {{1, 4, 6}, {3, 4, 6}}, {{1, 1}, {3, 3}}},
      {"0xFFFF then 0", {{0xFFFF, 4, 6}, {0, 4, 6}}, {{0xFFFF, 0}}},
      {"height code changes", {{1, 4, 6}, {2, 4, 197}}, {{1, 1}, {2, 2}}},
      {"same height, other code", {{1, 4, 169}, {2, 4, 170}}, {{1, 1}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontTable fonts = tinyStore();
    fonts[1].glyphCount = static_cast<uint16_t>(c.glyphs.size());
    for (size_t i = 0; i < c.glyphs.size(); ++i) {
      fonts[1].glyphs[i] =
          Glyph{c.glyphs[i].code, 0, c.glyphs[i].width, c.glyphs[i].heightCode, {1}};
    }
    fontstore::RunTableTrailer trailer{};
    auto block = encodeFontBlock(oldBlock(), fonts, trailer);
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(readBe16(block->data() + 1080 + 44 + 18) + 1, static_cast<int>(c.runs.size()));
    for (size_t r = 0; r < c.runs.size(); ++r) {
      RunRecord run = decodeRunRecord(block->data() + 1260 + 8 * (1 + r));
      EXPECT_EQ(run.firstCode, c.runs[r].first);
      EXPECT_EQ(run.lastCode, c.runs[r].second);
      EXPECT_EQ(run.notSixRows, fontstore::heightTable()[run.heightCode] != 6);
    }
  }
}

TEST(Encode, SplitsRunsAt256Codes) {
  FontTable fonts = tinyStore();
  fonts[2].glyphCount = 600;
  for (uint16_t i = 0; i < 600; ++i)
    fonts[2].glyphs[i] = Glyph{static_cast<uint16_t>(0x100 + i), 0, 2, 197, {1}};
  fontstore::RunTableTrailer trailer{};
  auto block = encodeFontBlock(oldBlock(), fonts, trailer);
  ASSERT_TRUE(block.ok());
  EXPECT_EQ(readBe16(block->data() + 1080 + 88 + 18), 2);  // 256 + 256 + 88
  RunRecord second = decodeRunRecord(block->data() + 1260 + 8 * 3);
  EXPECT_EQ(second.firstCode, 0x200);
  EXPECT_EQ(second.startRow, 256u * 6);
}

TEST(EncodedBytes, PartsAddUpToTheEncodedBlock) {
  struct Case {
    const char* name;
    void (*change)(FontTable&);
  } cases[] = {
      {"one glyph a font", [](FontTable&) {}},
      {"a filler byte", [](FontTable& f) { f[0].glyphs[0].width = 3; }},
      {"runs cut at 256 codes",
       [](FontTable& f) {
         f[2].glyphCount = 600;
         for (uint16_t i = 0; i < 600; ++i)
           f[2].glyphs[i] = Glyph{static_cast<uint16_t>(0x100 + i), 0, 2, 197, {1}};
       }},
      {"every width and height",
       [](FontTable& f) {
         for (size_t font = 0; font < 4; ++font) {
           f[font].glyphCount = 36;
           for (uint16_t i = 0; i < 36; ++i) {
             const uint8_t heightCodes[] = {6, 169, 197};
             f[font].glyphs[i] = Glyph{static_cast<uint16_t>(i * (font + 1)),
                                       0,
                                       static_cast<uint8_t>(2 + (i + font) % 12),
                                       heightCodes[(i / 12 + font) % 3],
                                       {1}};
           }
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontTable fonts = tinyStore();
    c.change(fonts);
    auto parts = encodedBytes(fonts);
    ASSERT_TRUE(parts.ok());
    fontstore::RunTableTrailer trailer{};
    auto block = encodeFontBlock(oldBlock(), fonts, trailer);
    ASSERT_TRUE(block.ok());
    EXPECT_EQ(parts->total(), static_cast<int64_t>(block->size()));
    EXPECT_EQ(parts->fixedBytes, 1436 + 16);
  }
}

TEST(EncodedBytes, SharedGroupCountsForTheFirstFontInSectionOrder) {
  // Width 4, 6 rows each: font 0 rows 0-5, font 2 rows 6-11, font 1 12-17, font 3 18-23.
  FontTable fonts;
  fonts.fill(testkit::fontOf({testkit::glyph(0x41, 4, testkit::kHeight6, {0xF})}));
  auto parts = encodedBytes(fonts);
  ASSERT_TRUE(parts.ok());
  // Groups: 0-7 (font 0), 8-15 (font 2, which ends in it), 16-23 (font 1); font 3 none.
  EXPECT_EQ(parts->fontBytes, (std::array<int64_t, 4>{8 + 4, 8 + 4, 8 + 4, 8}));
  EXPECT_EQ(parts->fillerBytes, 0);
}

TEST(EncodedBytes, RefusesWhatTheEncoderRefuses) {
  FontTable fonts = tinyStore();
  fonts[3].glyphs[0].width = 14;
  EXPECT_FALSE(encodedBytes(fonts).ok());
  fonts = tinyStore();
  fonts[1].glyphCount = 0;
  EXPECT_FALSE(encodedBytes(fonts).ok());
}

}  // namespace
}  // namespace codec
