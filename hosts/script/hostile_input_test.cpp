// Hostile target and dump files: each one ends in a defined way, with a one-line message
// and a defined exit status, never a crash, a hang or an access out of bounds (the
// sanitizer build runs this table too). Each case is run through the library calls
// the menu makes, to check the outcome and its message, and through the whole program
// on the headless host, to check the exit status and, for a failed menu action, its
// notice.
#include <gtest/gtest.h>

#include <functional>

#include "charset/builtin_charset.h"
#include "codec/block_format.h"
#include "codec/load.h"
#include "codec/locate.h"
#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "hosts/script/script_host.h"
#include "testkit/memory_file_system.h"
#include "testkit/picture_text.h"
#include "testkit/target_fixture.h"

namespace hosts {
namespace {

using fontstore::FontTable;
using testkit::putBe16;
using testkit::putBe24;
using testkit::TargetFixture;

// Where a case stops: at start-up (locate and load), in the rebuild (F2) or in loading
// the dump (Shift+F3); kNowhere when every step succeeds.
// A successful rebuild is followed by a rebuild of its output as the target, which must
// give the same file (kSecondRebuild when that fails).
enum class Step { kNowhere, kStartUp, kRebuild, kSecondRebuild, kLoadDump };

// The files of one case and the store edit made before the rebuild, if any.
struct Files {
  testkit::MemoryFileSystem fs;
  size_t blockStart = 0;
  std::function<void(FontTable&)> edit;
};

struct Case {
  const char* name;
  std::function<void(Files&)> make;  // puts T.DAT (and T.ppm for a dump case)
  Step failsAt;
  int code;              // the file error's code; 0 for a refusal
  const char* fragment;  // part of the message or the failure's place
  int exitStatus;        // of the program driven by the case's script
  // The program's keys: by default none when start-up fails, else F2 (Shift+F3 for a
  // dump case), a key past the notice of a failure, and Escape unless the program ends.
  const char* script = nullptr;
};

// The typical fixture with a change to its bytes; `at` gets the block's first byte.
std::function<void(Files&)> target(
    const TargetFixture& t, const std::function<void(std::vector<uint8_t>&, size_t)>& change = {}) {
  return [t, change](Files& f) {
    std::vector<uint8_t> bytes = t.build();
    if (change) change(bytes, t.blockStart());
    f.blockStart = t.blockStart();
    f.fs.put("T.DAT", bytes);
  };
}

TargetFixture typical() { return TargetFixture::typical(); }

// The chain ends in the block's head, so a file cut anywhere behind byte 624 of the block
// still locates, and loading meets the cut.
std::function<void(Files&)> cutAt(size_t blockOffset) {
  TargetFixture t = typical();
  t.headerGaps = {};
  return target(t, [blockOffset](std::vector<uint8_t>& b, size_t s) { b.resize(s + blockOffset); });
}

// Offsets in the typical block: 8 run records.
constexpr size_t kTypicalRuns = 8;
constexpr size_t kTrailerAt = 1260 + 8 * kTypicalRuns;
constexpr size_t kWidthRecordsAt = kTrailerAt + 32;
constexpr size_t kSectionsAt = kWidthRecordsAt + 144;

std::function<void(Files&)> dump(const std::function<void(std::vector<uint8_t>&)>& change) {
  return [change](Files& f) {
    target(typical())(f);
    FontTable fonts = typical().expectedFonts();
    std::vector<uint8_t> bytes = dumpfile::encodeDump(fonts, typical().trailer);
    change(bytes);
    f.fs.put("T.ppm", bytes);
  };
}

std::vector<Case> cases() {
  std::vector<Case> c;
  c.push_back({"no font block",
               [](Files& f) { f.fs.put("T.DAT", std::vector<uint8_t>(3000, 'P')); }, Step::kStartUp,
               0, "No font block", 1});
  c.push_back({"signature in the last five bytes",
               [](Files& f) {
                 std::vector<uint8_t> b(3000, 0x20);
                 b.insert(b.end(), {'P', 'P', 'M', 0, 'V'});
                 f.fs.put("T.DAT", b);
               },
               Step::kStartUp, io::kShortRead, "locateFontBlock: read header", io::kShortRead});
  c.push_back(
      {"first header links to itself (0)",
       target(typical(), [](std::vector<uint8_t>& b, size_t s) { putBe24(b, s + 592 + 21, 0); }),
       Step::kStartUp, 0, "loops", 1});
  {
    TargetFixture t = typical();
    t.headerGaps = {40, 8};
    c.push_back({"later header links to itself (0)",
                 target(t, [t](std::vector<uint8_t>& b,
                               size_t) { putBe24(b, t.chainEnd() - 16 - 8 - 32 + 21, 0); }),
                 Step::kStartUp, 0, "loops", 1});
  }
  c.push_back({"header chain points past the end of the file",
               target(typical(), [](std::vector<uint8_t>& b,
                                    size_t s) { putBe24(b, s + 592 + 21, 0xFFFF00); }),
               Step::kStartUp, io::kShortRead, "locateFontBlock: read header", io::kShortRead});
  {
    TargetFixture t = typical();
    t.tailLength = 3;  // the first non-0xFF byte 3 bytes before the end, rounded past it
    t.ffRun = 401;
    c.push_back(
        {"tailStart past the end of the file", target(t), Step::kRebuild, 0, "past the end", 0});
  }
  {
    TargetFixture t = typical();
    t.tailLength = 0;
    c.push_back(
        {"0xFF run to the end of the file", target(t), Step::kStartUp, 0, "reaches the end", 1});
  }
  c.push_back({"block cut in the font headers", cutAt(1100), Step::kStartUp, io::kShortRead,
               "loadFonts: read font header", io::kShortRead});
  c.push_back({"block cut in the run records", cutAt(1270), Step::kStartUp, io::kShortRead,
               "loadFonts: read run record", io::kShortRead});
  c.push_back({"block cut in the trailer", cutAt(kTrailerAt + 10), Step::kStartUp, io::kShortRead,
               "loadFonts: read run table trailer", io::kShortRead});
  c.push_back({"block cut in the width records", cutAt(kWidthRecordsAt + 50), Step::kStartUp,
               io::kShortRead, "loadFonts: read width record", io::kShortRead});
  c.push_back({"block cut in the sections", cutAt(kSectionsAt + 10), Step::kStartUp, io::kShortRead,
               "loadFonts: read bitmap", io::kShortRead});
  c.push_back({"sectionDistance points past the end of the file",
               target(typical(),
                      [](std::vector<uint8_t>& b, size_t s) {
                        putBe16(b, s + kWidthRecordsAt + 12 * (7 - 2) + 2, 0xFFFF);
                      }),
               Step::kStartUp, io::kShortRead, "loadFonts: read bitmap", io::kShortRead});
  {
    // Font 0's first run (width 7) starts 100 rows into its section's neighbours: what
    // the file holds there is loaded, as the format trusts start rows.
    TargetFixture t = typical();
    t.fonts[0].runs[0].startRow = 26 * 13 + 4 * 13 + 100;
    c.push_back(
        {"start rows past their section, inside the file", target(t), Step::kNowhere, 0, "", 0});
  }
  c.push_back({"start rows past the end of the file",
               target(typical(),
                      [](std::vector<uint8_t>& b, size_t s) {
                        uint8_t* v = b.data() + s + 1260 + 8 * 7 + 4;  // font 3's run: row 65535
                        codec::writeBe24(v, 0x3FFFF << 6 | (codec::readBe24(v) & 0x3F));
                      }),
               Step::kStartUp, io::kShortRead, "loadFonts: read bitmap", io::kShortRead});
  {
    TargetFixture t = typical();
    t.fonts[2].runs = {
        {0x1000, 256, 2, 0}, {0x2000, 256, 2, 0}, {0x3000, 256, 2, 0}, {0x4000, 100, 2, 0}};
    c.push_back(
        {"runs give a font 868 glyphs", target(t), Step::kStartUp, 0, "more than 800 glyphs", 1});
  }
  c.push_back({"run count 65536: runs read on into the trailer",
               target(typical(), [](std::vector<uint8_t>& b,
                                    size_t s) { putBe16(b, s + 1080 + 3 * 44 + 18, 0xFFFF); }),
               Step::kStartUp, 0, "more than 800 glyphs", 1});
  for (int widthCode : {12, 15}) {
    c.push_back({widthCode == 12 ? "width code 12" : "width code 15",
                 target(typical(),
                        [widthCode](std::vector<uint8_t>& b, size_t s) {
                          uint8_t& v = b[s + 1260 + 8 + 6];  // font 0's second run
                          v = static_cast<uint8_t>((v & 0xC3) | widthCode << 2);
                        }),
                 Step::kStartUp, 0, "no bitmap section", 1});
  }
  c.push_back(
      {"blockLengthField below the fixed part",
       target(typical(), [](std::vector<uint8_t>& b, size_t s) { putBe16(b, s + 1050, 100); }),
       Step::kRebuild, 0, "less than a block's fixed part", 0});
  // Files of 2 GiB and more load when every position of the block fits in 31 bits.
  c.push_back({"target of 2 GiB loads",
               [](Files& f) { f.fs.putSparse("T.DAT", typical().build(), int64_t{1} << 31); },
               Step::kNowhere, 0, "", 0, "key Esc\n"});
  c.push_back({"target of 5 GiB loads",
               [](Files& f) { f.fs.putSparse("T.DAT", typical().build(), int64_t{5} << 30); },
               Step::kNowhere, 0, "", 0, "key Esc\n"});
  c.push_back({"target of 2 GiB less one byte loads",
               [](Files& f) { f.fs.putSparse("T.DAT", typical().build(), (int64_t{1} << 31) - 1); },
               Step::kNowhere, 0, "", 0, "key Esc\n"});
  // Found by fuzzing: the chain's last header 8 bytes behind a block that grows. The
  // link from 592 goes stale, and the header read at its old place ends the chain
  // inside the grown block; the check sees it and the link is mended.
  {
    TargetFixture t = typical();
    t.headerGaps = {8};
    c.push_back({"grown block, last header 8 bytes behind it (fuzz)",
                 [t](Files& f) {
                   target(t)(f);
                   f.edit = [](FontTable& fonts) {
                     for (size_t i = 0; i < 16; ++i) fonts[0].glyphs[i].width = 8;
                   };
                 },
                 Step::kNowhere, 0, "", 0});
  }
  // Found by fuzzing: a target whose chain ends inside the 16 bytes before tailStart
  // has no room for its block, but one that shrinks by 16 bytes or more fits. The stale
  // link then ends the chain at C in 0xFF filler, which the check accepts; the rebuilt
  // file has the same want of room, so rebuilding it again is refused.
  {
    TargetFixture t = typical();
    t.headerGaps = {8};
    c.push_back({"chain end past tailStart - 16, block shrinks (fuzz)",
                 [t](Files& f) {
                   target(t, [t](std::vector<uint8_t>& b, size_t) {
                     const size_t header = t.chainEnd() - 16;
                     for (size_t i = 0; i < 16; ++i) b[header + i] = 0xFF;
                     b[header + 16] = 0;  // the first non-0xFF byte: tailStart = chainEnd
                   })(f);
                   f.edit = [](FontTable& fonts) {
                     for (size_t i = 0; i < 26; ++i) fonts[0].glyphs[i].width = 6;
                   };
                 },
                 Step::kSecondRebuild, 0,
                 "no room to grow into: the 16 bytes kept before the tail begin 16 bytes", 0});
  }
  c.push_back({"dump file one byte short", dump([](std::vector<uint8_t>& b) { b.pop_back(); }),
               Step::kLoadDump, io::kShortRead, "loadDump: read trailer", 0});
  c.push_back({"empty dump file", dump([](std::vector<uint8_t>& b) { b.clear(); }), Step::kLoadDump,
               io::kShortRead, "loadDump: read font header", 0});
  c.push_back({"dump file longer than 102508 bytes loads",
               dump([](std::vector<uint8_t>& b) { b.resize(b.size() + 1000, 0xEE); }),
               Step::kNowhere, 0, "", 0});
  c.push_back({"dump name length 17", dump([](std::vector<uint8_t>& b) { b[2 * 25619] = 17; }),
               Step::kLoadDump, 0, "a name of 17 characters", 0});
  c.push_back({"dump glyphCount 801", dump([](std::vector<uint8_t>& b) {
                 b[25619 + 17] = 801 & 0xFF;
                 b[25619 + 18] = 801 >> 8;
               }),
               Step::kLoadDump, 0, "801 glyphs", 0});
  return c;
}  // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks): std::function frees its own lambdas

struct Outcome {
  Step failedAt = Step::kNowhere;
  io::Status status;
};

// What the menu does, step by step, through the library calls.
Outcome runSteps(Files& f, bool dumpCase) {
  Outcome r;
  std::vector<uint8_t> chunk(64000);
  FontTable fonts;
  fontstore::RunTableTrailer trailer{};
  auto opened = f.fs.openExisting("T.DAT");
  auto located = codec::locateFontBlock(std::move(*opened), "T.DAT", chunk, trailer);
  if (!located.ok()) return {Step::kStartUp, located.status()};
  fontstore::allocateGlyphArrays(fonts);
  io::Status s = codec::loadFonts(f.fs, "T.DAT", located->blockStart, fonts, trailer);
  if (!s.ok()) return {Step::kStartUp, s};
  if (dumpCase) {
    io::Status d = dumpfile::loadDump(f.fs, "T.ppm", fonts, trailer);
    if (!d.ok()) return {Step::kLoadDump, d};
    return r;
  }
  auto reopened = f.fs.openExisting("T.DAT");
  if (*(*reopened)->size() > (int64_t{1} << 30)) return r;  // a huge sparse target is not copied
  if (f.edit) f.edit(fonts);
  io::Status out = codec::writeRebuiltFile(f.fs, "T.DAT", "T.new", *located, fonts, trailer, chunk);
  if (!out.ok()) return {Step::kRebuild, out};

  const std::vector<uint8_t> rebuilt = f.fs.bytes("T.new");
  testkit::MemoryFileSystem again;
  again.put("U.DAT", rebuilt);
  auto rebuiltFile = again.openExisting("U.DAT");
  auto relocated = codec::locateFontBlock(std::move(*rebuiltFile), "U.DAT", chunk, trailer);
  if (!relocated.ok()) return {Step::kSecondRebuild, relocated.status()};
  EXPECT_EQ(relocated->blockStart, located->blockStart);
  EXPECT_EQ(relocated->tailStart, located->tailStart);
  s = codec::loadFonts(again, "U.DAT", relocated->blockStart, fonts, trailer);
  if (!s.ok()) return {Step::kSecondRebuild, s};
  io::Status second =
      codec::writeRebuiltFile(again, "U.DAT", "U.new", *relocated, fonts, trailer, chunk);
  if (!second.ok()) return {Step::kSecondRebuild, second};
  EXPECT_EQ(again.bytes("U.new"), rebuilt);
  return r;
}

TEST(HostileInput, EveryCaseEndsAsDefined) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Files f;
    c.make(f);
    const bool dumpCase = f.fs.exists("T.ppm");
    const std::vector<uint8_t> target = f.fs.bytes("T.DAT");
    Outcome r = runSteps(f, dumpCase);
    EXPECT_EQ(r.failedAt, c.failsAt) << r.status.report();
    EXPECT_EQ(r.status.code(), c.code) << r.status.report();
    EXPECT_EQ(r.status.isRefused(), c.failsAt != Step::kNowhere && c.code == 0)
        << r.status.report();
    EXPECT_NE(r.status.report().find(c.fragment), std::string::npos) << r.status.report();
    EXPECT_EQ(r.status.report().find('\n'), std::string::npos);
    EXPECT_EQ(f.fs.bytes("T.DAT"), target);
    for (const std::string& name : f.fs.names()) {
      const bool rebuilt = r.failedAt == Step::kNowhere || r.failedAt == Step::kSecondRebuild;
      EXPECT_TRUE(name == "T.DAT" || name == "T.ppm" || (name == "T.new" && rebuilt)) << name;
    }
    if (f.edit) continue;  // an edit made in the store: no keys for it here

    // The whole program: the exit status, and the message where the user reads it.
    Files p;
    c.make(p);
    std::string script = c.script ? c.script : "";
    if (!c.script && c.failsAt != Step::kStartUp) {
      script = dumpCase ? "key Shift+F3\n" : "key F2\n";
      if (c.failsAt == Step::kNowhere) script += "key Esc\n";
      if (c.failsAt != Step::kNowhere) script += "key Space\nkey Esc\n";  // past the notice
    }
    auto events = parseScript(script);
    ASSERT_TRUE(events.ok());
    std::string out, err;
    ScriptHost host(
        p.fs, *events, [&](std::string_view s) { out += s; },
        [&](std::string_view s) { err += s; });
    EXPECT_EQ(host.run({"fontblock", "T.DAT"}), c.exitStatus) << out << err;
    if (c.exitStatus == 1) {
      EXPECT_NE(err.find(c.fragment), std::string::npos) << err;
    } else if (c.exitStatus != 0) {
      EXPECT_EQ(out, r.status.report() + "\n");
    }
    EXPECT_EQ(p.fs.bytes("T.DAT"), target);

    // A failed menu action waits on its notice: the message, and a file error's code in
    // words.
    if (c.script || (c.failsAt != Step::kRebuild && c.failsAt != Step::kLoadDump)) continue;
    Files n;
    c.make(n);
    auto untilNotice = parseScript(dumpCase ? "key Shift+F3\n" : "key F2\n");
    ASSERT_TRUE(untilNotice.ok());
    ScriptHost noticeHost(
        n.fs, *untilNotice, [](std::string_view) {}, [](std::string_view) {});
    EXPECT_EQ(noticeHost.run({"fontblock", "T.DAT"}), kScriptRanOut);
    const std::string expected =
        r.status.report() + (r.status.isFileError() ? " " + io::errorWords(r.status.code()) : "");
    EXPECT_EQ(testkit::joinedText(testkit::pictureText(noticeHost.video().memory13(),
                                                       charset::builtinCharset(), 2, 20, 8)),
              expected);
  }
}

}  // namespace
}  // namespace hosts
