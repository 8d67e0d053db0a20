#include "codec/rebuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "codec/block_format.h"
#include "codec/load.h"
#include "codec/rebuild_check.h"
#include "io/derived_name.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace codec {
namespace {

using fontstore::FontTable;
using fontstore::Glyph;
using testkit::TargetFixture;

// A target file in memory with its store loaded, as the editor has it after start-up.
struct Session {
  testkit::MemoryFileSystem fs;
  std::string name = "T.DAT";
  BlockPositions pos;
  FontTable fonts;
  fontstore::RunTableTrailer trailer{};
  std::vector<uint8_t> frame = std::vector<uint8_t>(64000);

  explicit Session(const std::vector<uint8_t>& bytes, std::string targetName = "T.DAT")
      : name(std::move(targetName)) {
    fs.put(name, bytes);
    auto file = fs.openExisting(name);
    auto located = locateFontBlock(std::move(*file), name, frame, trailer);
    EXPECT_TRUE(located.ok()) << located.status().report();
    if (located.ok()) pos = *located;
    fontstore::allocateGlyphArrays(fonts);
    EXPECT_TRUE(loadFonts(fs, name, pos.blockStart, fonts, trailer).ok());
  }
  // Rebuilds into the name the editor's F2 gives the output.
  io::Status rebuild() {
    return writeRebuiltFile(fs, name, io::derivedName(name, "new"), pos, fonts, trailer, frame);
  }
};

bool sameGlyphs(const FontTable& a, const FontTable& b) {
  for (size_t f = 0; f < 4; ++f) {
    if (a[f].glyphCount != b[f].glyphCount || a[f].name.str() != b[f].name.str()) return false;
    for (int i = 0; i < a[f].glyphCount; ++i) {
      const Glyph& x = a[f].glyphs[static_cast<size_t>(i)];
      const Glyph& y = b[f].glyphs[static_cast<size_t>(i)];
      if (!fontstore::sameVisibleGlyph(x, y)) {  // bits a narrowed width hides are not written
        return false;
      }
    }
  }
  return true;
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t count) {
  return std::vector<uint8_t>(v.begin() + static_cast<long>(from),
                              v.begin() + static_cast<long>(from + count));
}

TEST(Rebuild, RoundTripKeepsFileLayout) {
  TargetFixture t = TargetFixture::typical();
  t.headerGaps = {40, 8};
  const std::vector<uint8_t> target = t.build();
  Session s(target);
  io::Status out = s.rebuild();
  ASSERT_TRUE(out.ok()) << out.report();
  EXPECT_TRUE(s.fs.exists("T.new"));
  const std::vector<uint8_t>& rebuilt = s.fs.bytes("T.new");
  ASSERT_EQ(rebuilt.size(), target.size());
  EXPECT_EQ(slice(rebuilt, 0, t.blockStart()), slice(target, 0, t.blockStart()));
  const size_t from = t.tailStart() - 16;
  EXPECT_EQ(slice(rebuilt, from, target.size() - from), slice(target, from, target.size() - from));
  EXPECT_EQ(s.fs.bytes("T.DAT"), target);  // the target is only read

  // The rebuilt file decodes to the store, and rebuilding it again gives the same block.
  Session again(rebuilt, "U.DAT");
  EXPECT_TRUE(sameGlyphs(again.fonts, s.fonts));
  EXPECT_EQ(again.pos.chainEnd, s.pos.chainEnd);
  ASSERT_TRUE(again.rebuild().ok());
  EXPECT_EQ(again.fs.bytes("U.new"), rebuilt);
}

TEST(Rebuild, ChecksumCoversPatchedFieldsAndFooter) {
  TargetFixture t = TargetFixture::typical();
  Session s(t.build());
  ASSERT_TRUE(s.rebuild().ok());
  const std::vector<uint8_t>& f = s.fs.bytes("T.new");
  const size_t b = t.blockStart();
  const size_t n = (size_t{f[b + 1050]} << 8 | f[b + 1051]) + 1044;
  ASSERT_EQ(n % 4, 0u);
  uint32_t sum = 0;
  for (size_t i = b + 1048; i < b + n; i += 4) sum += testkit::getBe32(f, i);
  EXPECT_EQ(testkit::getBe32(f, b + 1044), sum);
  EXPECT_EQ(slice(f, b + n - 16, 16), std::vector<uint8_t>(t.footer.begin(), t.footer.end()));
  EXPECT_EQ(f[b + 1080 + 18] << 8 | f[b + 1080 + 19], 2);  // font 0: three runs
}

TEST(Rebuild, SectionsShareWidthsInFontOrder0213) {
  TargetFixture t = TargetFixture::typical();
  Session s(t.build());
  ASSERT_TRUE(s.rebuild().ok());
  // Width 7: font 0's 26 glyphs of 13 rows, then font 2's four.
  EXPECT_EQ(s.fonts[0].glyphs[25].rowOffset, 25 * 13);
  EXPECT_EQ(s.fonts[2].glyphs[0].rowOffset, 26 * 13);
}

TEST(Rebuild, FillerAbsorbsLengthChange) {
  for (int delta : {-1, +1}) {
    SCOPED_TRACE(delta);
    TargetFixture t = TargetFixture::typical();
    t.ffRun = 300;
    const std::vector<uint8_t> target = t.build();
    Session s(target);
    // Widen or narrow every glyph of font 0's first run by one column.
    for (int i = 0; i < 26; ++i)
      s.fonts[0].glyphs[static_cast<size_t>(i)].width = static_cast<uint8_t>(7 + delta);
    ASSERT_TRUE(s.rebuild().ok());
    const std::vector<uint8_t>& f = s.fs.bytes("T.new");
    ASSERT_EQ(f.size(), target.size());
    const size_t from = t.tailStart() - 16;
    EXPECT_EQ(slice(f, from, target.size() - from), slice(target, from, target.size() - from));
    const size_t b = t.blockStart();
    const size_t l = t.blockLength();
    const size_t n = (size_t{f[b + 1050]} << 8 | f[b + 1051]) + 1044;
    EXPECT_EQ(n < l, delta < 0);
    // What followed the old block moves with the new block's end; 0xFF fills the rest.
    const size_t middle = t.chainEnd() - b - l;
    EXPECT_EQ(slice(f, b + n, middle), slice(target, b + l, middle));
    for (size_t i = t.chainEnd() - l + n; i < from; ++i) ASSERT_EQ(f[i], 0xFF) << i;
    // blockStart is unchanged, so the rebuilt file loads from it.
    FontTable back;
    fontstore::allocateGlyphArrays(back);
    fontstore::RunTableTrailer trailer{};
    ASSERT_TRUE(loadFonts(s.fs, "T.new", s.pos.blockStart, back, trailer).ok());
    EXPECT_TRUE(sameGlyphs(back, s.fonts));
  }
}

TEST(Rebuild, BlockAtOffsetZero) {
  TargetFixture t = TargetFixture::typical();
  t.prefix = 0;
  Session s(t.build());
  ASSERT_TRUE(s.rebuild().ok());
  EXPECT_EQ(slice(s.fs.bytes("T.new"), 0, 5), (std::vector<uint8_t>{'P', 'P', 'M', 0, 'V'}));
}

TEST(Rebuild, Refusals) {
  struct Case {
    const char* name;
    std::string targetName;
    TargetFixture fixture;
    void (*edit)(FontTable&, std::vector<uint8_t>&, size_t blockStart);
  };
  auto base = TargetFixture::typical();
  std::vector<Case> cases;
  cases.push_back({"width 1", "T.DAT", base,
                   [](FontTable& f, std::vector<uint8_t>&, size_t) { f[2].glyphs[1].width = 1; }});
  cases.push_back({"width 14", "T.DAT", base,
                   [](FontTable& f, std::vector<uint8_t>&, size_t) { f[0].glyphs[3].width = 14; }});
  cases.push_back({"empty font", "T.DAT", base,
                   [](FontTable& f, std::vector<uint8_t>&, size_t) { f[3].glyphCount = 0; }});
  {
    TargetFixture t = base;
    t.ffRun = 50;
    cases.push_back(
        {"block outgrows the filler", "T.DAT", t, [](FontTable& f, std::vector<uint8_t>&, size_t) {
           for (int i = 0; i < 26; ++i) f[0].glyphs[static_cast<size_t>(i)].width = 13;
         }});
  }
  cases.push_back(
      {"length field overflows", "T.DAT", base, [](FontTable& f, std::vector<uint8_t>&, size_t) {
         for (auto& font : f) {
           font.glyphCount = 800;
           for (uint16_t i = 0; i < 800; ++i) font.glyphs[i] = Glyph{i, 0, 13, 169, {}};
         }
       }});
  cases.push_back({"output is the target", "x.new", base, nullptr});
  {
    TargetFixture t = base;
    t.headerGaps = {};
    cases.push_back({"chain ends inside the block", "T.DAT", t, nullptr});
  }
  {
    TargetFixture t = base;
    t.tailLength = 3;  // first non-0xFF byte among the last bytes: rounding passes the end
    t.ffRun = 401;
    cases.push_back({"tailStart past the end", "T.DAT", t, nullptr});
  }
  cases.push_back({"length field below the fixed part", "T.DAT", base,
                   [](FontTable&, std::vector<uint8_t>& file, size_t b) {
                     testkit::putBe16(file, b + 1050, 100);
                   }});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = c.fixture.build();
    Session s(bytes, c.targetName);
    if (c.edit) {
      c.edit(s.fonts, s.fs.mutableBytes(c.targetName), c.fixture.blockStart());
      bytes = s.fs.bytes(c.targetName);
    }
    for (auto& font : s.fonts) {
      for (auto& g : font.glyphs) g.rowOffset = 0x7777;
    }
    const FontTable before = s.fonts;
    s.fs.clearLog();
    io::Status out = s.rebuild();
    ASSERT_FALSE(out.ok());
    EXPECT_TRUE(out.isRefused()) << out.report();
    EXPECT_FALSE(s.fs.exists("T.new"));
    EXPECT_EQ(s.fs.bytes(c.targetName), bytes);
    for (size_t f = 0; f < 4; ++f)
      EXPECT_EQ(s.fonts[f].glyphs[0].rowOffset, before[f].glyphs[0].rowOffset);
  }
}

// A target whose tail starts 4 bytes past its chain end (the last header's byte 16 is
// its first byte that is not 0xFF), so the 16 bytes the rebuild copies before the tail
// begin 12 bytes before the chain ends: there is no room at all.
std::vector<uint8_t> noRoomTarget() {
  TargetFixture fx = TargetFixture::typical();
  fx.headerGaps = {(28 - fx.blockLength() % 16) % 16 + 16};
  std::vector<uint8_t> file = fx.build();
  file[fx.chainEnd()] = 0;
  return file;
}

// A block that does not fit says by how much it grew and how much room there is; where
// there is none at all, why, and how much it must shrink.
TEST(Rebuild, ABlockThatDoesNotFitSaysWhy) {
  struct Case {
    const char* name;
    std::vector<uint8_t> target;
    int widenGlyphs;  // of font 0, to 13 columns
    const char* expected;
  };
  TargetFixture little = TargetFixture::typical();
  little.ffRun = 50;
  const Case cases[] = {
      {"no room, the same length", noRoomTarget(), 0,
       "The new font block is as long as the old one; there is no room to grow into: the 16 "
       "bytes kept before the tail begin 12 bytes before the header chain ends, so a rebuilt "
       "block must be at least 12 bytes shorter than the old one"},
      {"no room, longer", noRoomTarget(), 26,
       "The new font block is 252 bytes longer than the old one; there is no room to grow "
       "into: the 16 bytes kept before the tail begin 12 bytes before the header chain ends, "
       "so a rebuilt block must be at least 12 bytes shorter than the old one"},
      {"too little room", little.build(), 26,
       "The new font block is 252 bytes longer than the old one; there are only 64 bytes of "
       "0xFF filler to grow into"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.target);
    for (int i = 0; i < c.widenGlyphs; ++i) s.fonts[0].glyphs[static_cast<size_t>(i)].width = 13;
    io::Status out = s.rebuild();
    ASSERT_TRUE(out.isRefused()) << out.report();
    EXPECT_EQ(out.text(), c.expected);
  }
}

}  // namespace
}  // namespace codec

namespace codec {
namespace {

// The target of the header-link mend: blocks whose length the rebuild changes, with the
// header at 592 linking to a real header behind the block.
TEST(Rebuild, MendsTheHeaderLinkAcrossTheBlock) {
  struct Case {
    const char* name;
    std::vector<size_t> headerGaps;  // the first: from the old block's end to the linked header
    void (*edit)(FontTable&);
    int lengthSign;  // of N - L
    bool mended;     // false: the stale link ends the chain at C in 0xFF filler, accepted as it is
  } cases[] = {
      // Font 1's two runs of width 5 have consecutive codes: the rebuild merges them.
      {"runs merged, header 40 bytes behind, another after it", {40, 8}, nullptr, -1, true},
      {"block grows, header 8 bytes behind",
       {8},
       [](FontTable& f) {
         for (size_t i = 0; i < 16; ++i) f[0].glyphs[i].width = 8;
       },
       +1,
       true},
      {"runs merged, last header 40 bytes behind", {40}, nullptr, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetFixture t = TargetFixture::typical();
    t.fonts[1].runs = {{0x20, 3, 5, 6}, {0x23, 2, 5, 6}};
    t.headerGaps = c.headerGaps;
    const std::vector<uint8_t> target = t.build();
    Session s(target);
    if (c.edit) c.edit(s.fonts);
    io::Status out = s.rebuild();
    ASSERT_TRUE(out.ok()) << out.report();
    std::vector<uint8_t> rebuilt = s.fs.bytes("T.new");
    EXPECT_EQ(s.fs.bytes("T.DAT"), target);
    EXPECT_EQ(s.fs.names(), (std::vector<std::string>{"T.DAT", "T.new"}));

    const size_t b = t.blockStart(), l = t.blockLength();
    const size_t n = (size_t{rebuilt[b + 1050]} << 8 | rebuilt[b + 1051]) + 1044;
    const int delta = static_cast<int>(n) - static_cast<int>(l);
    ASSERT_EQ(delta > 0 ? 1 : delta < 0 ? -1 : 0, c.lengthSign);
    const uint32_t oldLink = readBe24(target.data() + b + 592 + 21);
    EXPECT_EQ(readBe24(rebuilt.data() + b + 592 + 21),
              oldLink + static_cast<uint32_t>(c.mended ? delta : 0));

    // The rebuilt file locates with the chain's end moved with the block's end (or, not
    // mended, at C with filler between).
    Session again(rebuilt, "U.DAT");
    EXPECT_EQ(again.pos.blockStart, s.pos.blockStart);
    EXPECT_EQ(again.pos.chainEnd, s.pos.chainEnd + (c.mended ? delta : 0));
    EXPECT_EQ(again.pos.tailStart, s.pos.tailStart);
    EXPECT_TRUE(sameGlyphs(again.fonts, s.fonts));
    // Rebuilding it again writes it unchanged; rebuilding the target again writes the same.
    ASSERT_TRUE(again.rebuild().ok());
    EXPECT_EQ(again.fs.bytes("U.new"), rebuilt);
    ASSERT_TRUE(s.rebuild().ok());
    EXPECT_EQ(s.fs.bytes("T.new"), rebuilt);
    if (!c.mended) continue;

    // Without the mend the link would have gone stale: the header it names is not there.
    std::vector<uint8_t> stale = rebuilt;
    writeBe24(stale.data() + b + 592 + 21, oldLink);
    testkit::MemoryFileSystem fs;
    fs.put("S.DAT", stale);
    std::vector<uint8_t> chunk(64000);
    fontstore::RunTableTrailer header{};
    auto located = locateFontBlock(std::move(*fs.openExisting("S.DAT")), "S.DAT", chunk, header);
    EXPECT_FALSE(located.ok() && located->chainEnd == again.pos.chainEnd);
  }
}

TEST(Rebuild, RefusesOutputThatFailsItsCheck) {
  // The chain passes from 592 to a header inside the old block's sections, which the
  // rebuild re-encodes; the link does not cross the whole block, so it is not mended.
  TargetFixture t = TargetFixture::typical();
  t.fonts[1].runs = {{0x20, 3, 5, 6}, {0x23, 2, 5, 6}};  // merged: everything behind moves
  std::vector<uint8_t> target = t.build();
  const size_t b = t.blockStart(), inside = b + t.blockLength() - 200;
  const size_t last = t.chainEnd() - 16;
  testkit::putBe24(target, b + 592 + 21, static_cast<uint32_t>(inside - (b + 592)));
  testkit::putBe24(target, inside + 21, static_cast<uint32_t>(last - inside));
  Session s(target);
  ASSERT_EQ(s.pos.chainEnd, static_cast<int32_t>(t.chainEnd()));
  for (auto& font : s.fonts) {
    for (auto& g : font.glyphs) g.rowOffset = 0x7777;
  }
  s.fs.put("T.new", {1, 2, 3});  // an earlier rebuilt file
  io::Status out = s.rebuild();
  ASSERT_FALSE(out.ok());
  EXPECT_TRUE(out.isRefused());
  EXPECT_NE(out.text().find("T.new failed its own check"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("nothing was replaced"), std::string::npos);
  EXPECT_EQ(s.fs.bytes("T.new"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(s.fs.names(), (std::vector<std::string>{"T.DAT", "T.new"}));
  EXPECT_EQ(s.fs.bytes("T.DAT"), target);
  EXPECT_EQ(s.fonts[0].glyphs[0].rowOffset, 0x7777);
}

TEST(Rebuild, CheckRecomputesChecksumOnlyForALinkInItsRange) {
  std::vector<uint8_t> block(1484, 0);
  writeBe32(block.data() + kChecksumOffset, 0x12345678);
  RebuildLayout layout{BlockPositions{}, 1484, 1492};
  mendLink(block, 592, layout);  // link field 613..615: before the summed words
  EXPECT_EQ(readBe24(block.data() + 592 + 21), 8u);
  EXPECT_EQ(readBe32(block.data() + kChecksumOffset), 0x12345678u);
  mendLink(block, 1100, layout);  // link field 1121..1123: summed
  EXPECT_EQ(readBe24(block.data() + 1100 + 21), 8u);
  EXPECT_EQ(readBe32(block.data() + kChecksumOffset), blockChecksum(block));
}

// Bytes the rebuild wrote itself, by the log's write entries.
int64_t bytesWritten(const std::vector<std::string>& log) {
  int64_t total = 0;
  for (const std::string& entry : log) {
    if (entry.rfind("write ", 0) == 0) total += std::stoll(entry.substr(6));
  }
  return total;
}

// Where the file system clones, the rebuild clones the target and writes only what
// differs; a refused clone is the copy. Either way the same file, the target unchanged.
TEST(Rebuild, CloneGivesTheSameFileAsTheCopy) {
  struct Case {
    const char* name;
    bool cloning;
    int cloneFault;  // the code the clone fails with, 0 for none
    bool cloned;
  };
  const Case cases[] = {
      {"no clones on this file system", false, 0, false},
      {"cloned", true, 0, true},
      {"refused: not supported", true, EOPNOTSUPP, false},
      {"refused: another file system", true, EXDEV, false},
      {"refused: invalid", true, EINVAL, false},
      {"refused: not the call for it", true, ENOTTY, false},
  };
  for (int delta : {0, -1, +1}) {  // the same length, shorter, longer: the middle moves
    TargetFixture t = TargetFixture::typical();
    t.ffRun = 300;
    const std::vector<uint8_t> target = t.build();
    auto edit = [&](Session& s) {
      for (int i = 0; i < 26; ++i)
        s.fonts[0].glyphs[static_cast<size_t>(i)].width = static_cast<uint8_t>(7 + delta);
    };
    Session reference(target);
    edit(reference);
    ASSERT_TRUE(reference.rebuild().ok());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", length change " + std::to_string(delta));
      Session s(target);
      edit(s);
      s.fs.put("T.new", {1, 2, 3});
      s.fs.setCloning(c.cloning);
      s.fs.clearLog();
      const int64_t first = s.fs.operationCount() + 1;
      if (c.cloneFault != 0) {
        // The clone comes after the target's open, size, seek, read, seek, read and the
        // temporary's creation.
        s.fs.failOperation(first + 7, c.cloneFault);
      }
      io::Status out = s.rebuild();
      ASSERT_TRUE(out.ok()) << out.report();
      ASSERT_EQ(s.fs.log()[7], "clone");
      EXPECT_EQ(s.fs.bytes("T.new"), reference.fs.bytes("T.new"));
      EXPECT_EQ(s.fs.bytes("T.DAT"), target);
      EXPECT_EQ(s.fs.names(), (std::vector<std::string>{"T.DAT", "T.new"}));
      const int64_t size = static_cast<int64_t>(target.size());
      const int64_t differs = static_cast<int64_t>(t.tailStart() - 16 - t.blockStart());
      // In the first file written (a mended header link writes a second one).
      const auto& log = s.fs.log();
      const auto second = std::find(log.begin() + 8, log.end(), "clone");
      const int64_t written = bytesWritten({log.begin(), second});
      EXPECT_EQ(written < size, c.cloned);
      if (c.cloned) {
        EXPECT_LE(written, differs);
      }
    }
  }
}

// A failure anywhere in a rebuild by clone leaves the earlier output, the target and no
// temporary file; the same rebuild then succeeds.
TEST(Rebuild, CloneFailureLeavesEverythingAsItWas) {
  TargetFixture t = TargetFixture::typical();
  const std::vector<uint8_t> target = t.build();
  Session clean(target);
  clean.fs.setCloning(true);
  const int64_t first = clean.fs.operationCount() + 1;
  ASSERT_TRUE(clean.rebuild().ok());
  const int64_t last = clean.fs.operationCount();
  for (int64_t n = first; n <= last; ++n) {
    for (bool shortCount : {false, true}) {
      const std::string entry = clean.fs.log()[static_cast<size_t>(n - 1)];
      if (shortCount && entry.rfind("read ", 0) != 0 && entry.rfind("write ", 0) != 0) continue;
      SCOPED_TRACE(entry + (shortCount ? " short" : ""));
      Session s(target);
      s.fs.setCloning(true);
      s.fs.put("T.new", {1, 2, 3});
      const int64_t base = s.fs.operationCount() - (first - 1);
      if (shortCount) {
        s.fs.shortenOperation(base + n);
      } else {
        s.fs.failOperation(base + n, EIO);
      }
      io::Status out = s.rebuild();
      ASSERT_FALSE(out.ok());
      EXPECT_TRUE(out.isFileError()) << out.report();
      EXPECT_EQ(out.report().rfind("File error", 0), 0u) << out.report();
      EXPECT_EQ(s.fs.bytes("T.new"), (std::vector<uint8_t>{1, 2, 3}));
      EXPECT_EQ(s.fs.bytes("T.DAT"), target);
      EXPECT_EQ(s.fs.names(), (std::vector<std::string>{"T.DAT", "T.new"}));
      s.fs.clearFault();
      ASSERT_TRUE(s.rebuild().ok());
      EXPECT_EQ(s.fs.bytes("T.new"), clean.fs.bytes("T.new"));
    }
  }
}

}  // namespace
}  // namespace codec
