/*
 * Checks diffStores on small stores built in memory, and openStore on the files it takes and
 * refuses. Most cases start from two equal stores made by store(), edit B and look for lines in
 * the report, so a change of its wording or spacing shows up here. The file test goes through a
 * memory file system and compares a target file with a dump made from it.
 */
#include "inspect/store_diff.h"

#include <gtest/gtest.h>

#include "dumpfile/dump_file.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "testkit/test_fonts.h"

namespace inspect {
namespace {

using fontstore::Glyph;

// Each font gets three glyphs with the same bitmap and size, differing only in code. The tests
// below count on codes 0x41 to 0x43 at indices 0 to 2, and on height code 197 giving 6 rows.
storefile::LoadedStore store() {
  using testkit::glyph;
  storefile::LoadedStore s;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    s.fonts[f] = testkit::fontOf(
        {glyph(0x41, 3, 197, {0b101}), glyph(0x42, 3, 197, {0b101}), glyph(0x43, 3, 197, {0b101})},
        "Font " + std::to_string(f));
  }
  return s;
}

bool has(const StoreDiff& d, const std::string& text) {
  return d.report.find(text) != std::string::npos;
}

TEST(StoreDiff, SameStoresAreEqualWhateverTheirBookkeeping) {
  storefile::LoadedStore a = store(), b = store();
  b.fonts[1].glyphs[0].rowOffset = 77;  // the rebuild's, not the glyph's
  // The lowest bit is column 0, so 0x8 is column 3, while a width of 3 ends at column 2.
  b.fonts[1].glyphs[1].rows[0] |= 0x8;  // beyond the width
  // Row 7 is past the last visible row, 5.
  b.fonts[1].glyphs[2].rows[7] = 0xFF;  // beyond the height
  b.fonts[2].glyphs[5].code = 9;        // beyond glyphCount
  const StoreDiff d = diffStores(a, b);
  EXPECT_TRUE(d.equal) << d.report;
  EXPECT_TRUE(has(d, "Font 1 \"Font 1\": same, 3 glyphs"));
  EXPECT_TRUE(has(d, "The font stores are the same."));
}

TEST(StoreDiff, NamesEachKindOfDifference) {
  // `change` edits B alone, and `lines` are pieces the report must then hold. In the pixel case
  // A's 0b101 and B's 0b110 differ in columns 0 and 1 and share column 2, read from the lowest
  // bit: "-+#", 2 pixels.
  struct Case {
    const char* name;
    void (*change)(storefile::LoadedStore&);
    std::vector<const char*> lines;
  } cases[] = {
      {"pixel",
       [](storefile::LoadedStore& s) { s.fonts[0].glyphs[1].rows[0] = 0b110; },
       {"Font 0 \"Font 0\": 0 added, 0 removed, 1 changed",
        "  changed 0x0042: 2 pixels\n      -+#\n      ...\n"}},
      {"width and height code",
       [](storefile::LoadedStore& s) {
         s.fonts[3].glyphs[0].width = 4, s.fonts[3].glyphs[0].heightCode = 6;
       },
       {"  changed 0x0041: width 3 -> 4, heightCode 197 -> 6"}},
      {"removed",
       [](storefile::LoadedStore& s) { s.fonts[2].glyphs[2] = Glyph{}, s.fonts[2].glyphCount = 2; },
       {"  removed 0x0043 (width 3, height 6, heightCode 197)"}},
      {"added",
       [](storefile::LoadedStore& s) {
         // The copy comes before the new code, so the fourth glyph differs from the third in its
         // code alone. A has no 0x100, which makes it an added glyph.
         s.fonts[2].glyphs[3] = s.fonts[2].glyphs[2], s.fonts[2].glyphs[3].code = 0x100,
         s.fonts[2].glyphCount = 4;
       },
       {"  added   0x0100 (width 3, height 6, heightCode 197)"}},
      {"order",
       [](storefile::LoadedStore& s) { std::swap(s.fonts[1].glyphs[0], s.fonts[1].glyphs[2]); },
       {"Font 1 \"Font 1\": 0 added, 0 removed, 0 changed", "stand in another order"}},
      {"name",
       [](storefile::LoadedStore& s) { s.fonts[0].name.assign("Other"); },
       {"  name \"Font 0\" -> \"Other\""}},
      {"trailer",
       [](storefile::LoadedStore& s) { s.trailer[31] = 1; },
       {"RunTableTrailer differs"}},
  };
  for (const Case& c : cases) {
    storefile::LoadedStore a = store(), b = store();
    // Each case makes its edit on fresh stores, so one kind of difference must clear `equal` by
    // itself.
    c.change(b);
    const StoreDiff d = diffStores(a, b);
    EXPECT_FALSE(d.equal) << c.name;
    for (const char* line : c.lines) EXPECT_TRUE(has(d, line)) << c.name << ":\n" << d.report;
    EXPECT_TRUE(has(d, "The font stores differ.")) << c.name;
  }
}

TEST(StoreDiff, LoadsTargetAndDumpFilesAndNamesBothFailures) {
  testkit::MemoryFileSystem fs;
  const auto fixture = testkit::TargetFixture::typical();
  fs.put("T.DAT", fixture.build());
  auto target = storefile::openStore(fs, "T.DAT");
  ASSERT_TRUE(target.ok()) << target.status().report();
  EXPECT_FALSE(target->isDump);
  // Written from the fonts and trailer just loaded, so the comparison below covers encoding and
  // loading the dump as well.
  fs.put("T.ppm", dumpfile::encodeDump(target->fonts, target->trailer));
  auto dump = storefile::openStore(fs, "T.ppm");
  ASSERT_TRUE(dump.ok()) << dump.status().report();
  EXPECT_TRUE(dump->isDump);
  EXPECT_TRUE(diffStores(*target, *dump).equal);

  fs.put("junk", std::vector<uint8_t>(100, 7));
  auto junk = storefile::openStore(fs, "junk");
  ASSERT_TRUE(junk.status().isRefused());
  // The refusal must give the reasons for both kinds, since the file was tried as each.
  EXPECT_NE(junk.status().text().find("junk is neither a target file ("), std::string::npos)
      << junk.status().text();
  EXPECT_NE(junk.status().text().find(") nor a dump file ("), std::string::npos);
}

TEST(StoreDiff, QuotesNamesWithTheirControlBytesEscaped) {
  storefile::LoadedStore a = store(), b = store();
  b.fonts[2].name.assign("\x1b[31mRed\x07");
  const StoreDiff d = diffStores(a, b);
  EXPECT_TRUE(has(d, "  name \"Font 2\" -> \"\\x1b[31mRed\\x07\"\n")) << d.report;
  // The cast matters where char is signed: a byte from 0x80 up would be negative and fail the test
  // as if it were a control byte.
  for (char c : d.report) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  // Swapped, the name is A's and so stands in the font's heading line, a different path through
  // the report from the rename line above.
  const StoreDiff back = diffStores(b, a);
  EXPECT_TRUE(has(back, "Font 2 \"\\x1b[31mRed\\x07\": ")) << back.report;
}

}  // namespace
}  // namespace inspect
