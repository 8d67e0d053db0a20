/*
 * Runs the transform, copy and restore actions of `glyph` on an in-memory file system and checks
 * both what they print and the store they write. Expected stores are computed from the fixture
 * with the fontstore functions and compared with the written file after it is opened again, so a
 * wrong byte layout shows up as well as a wrong glyph. Refused commands must leave the file system
 * with its two files and no others. Each case starts from a new files(), so no case sees another's
 * output.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dumpfile/dump_file.h"
#include "fontstore/glyph_transform.h"
#include "inspect/store_diff.h"
#include "storefile/open_store.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "testkit/test_fonts.h"
#include "tools/command_runner.h"
#include "tools/glyph_command.h"

namespace tools {
namespace {

using fontstore::GlyphOp;
using testing::CommandRun;
using testing::expectUsageCases;
using testing::runCommand;
using testing::UsageCase;
using testkit::TargetFixture;

// The typical fixture's fonts in store order:
//   0 "Alpha": 0x41..0x5A (width 7, 13 rows, code 169), 0x61..0x63 (5, 8 rows, 6),
//              0x30..0x39 (13, 13 rows, 169)
//   1 "Beta":  0x20..0x24 (3, 6 rows, 197), 0xFFFE 0xFFFF 0x0000 (8, 13 rows, 170)
//   2 "Gamma": 0x41..0x44 (7, 13 rows, 169), 0x100 0x101 (2, 8 rows, 6)
//   3 "Delta": 0x21 (12, 6 rows, 197), its only glyph

// A file system with T.DAT (the typical fixture) and T.ppm (its store as a dump with
// font 0's 0x42 cleared).
testkit::MemoryFileSystem files() {
  testkit::MemoryFileSystem fs;
  const TargetFixture fx = TargetFixture::typical();
  fs.put("T.DAT", fx.build());
  // expectedFonts gives the store T.DAT should hold, so the dump differs from T.DAT in one glyph
  // only. Index 1 is 0x42 because font 0 starts with the run from 0x41.
  fontstore::FontTable dump = fx.expectedFonts();
  fontstore::applyTransform(dump[0].glyphs[1], {GlyphOp::kClear});
  // Encoded directly instead of by running `dump`, which lets the cleared glyph in and keeps these
  // tests apart from that command.
  fs.put("T.ppm", dumpfile::encodeDump(dump, fx.trailer));
  return fs;
}

// Every glyph of `a` and `b` alike, font by font and in order.
void expectSameStores(const fontstore::FontTable& a, const fontstore::FontTable& b) {
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    const fontstore::Font& fa = a[static_cast<size_t>(f)];
    const fontstore::Font& fb = b[static_cast<size_t>(f)];
    // Must come before the glyph loop, which indexes both fonts up to fa's count. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(fa.glyphCount, fb.glyphCount) << "font " << f;
    for (int i = 0; i < fa.glyphCount; ++i) {
      // Glyphs are paired by position, not by code, so a store with the right glyphs in another
      // order fails here.
      EXPECT_TRUE(fontstore::sameVisibleGlyph(fa.glyphs[static_cast<size_t>(i)],
                                              fb.glyphs[static_cast<size_t>(i)]))
          << "font " << f << " glyph " << i;
    }
  }
}

TEST(GlyphTransformCommand, AppliesTheOpsInOrderAndWrites) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "glyph T.DAT"
    int font;
    std::vector<uint16_t> codes;  // the glyphs changed; every other one stays
    std::vector<fontstore::GlyphTransform> ops;
    std::string expectedOut;
  };
  // The first two cases expect only the start of the "lost:" line, leaving the number of pixels
  // open. The third sets 169 on a glyph of code 170, both 13 rows high, so no rows go and the
  // summary is the first line.
  const Case cases[] = {
      {"one glyph, a shift without K moves by 1",
       {"--font", "0", "transform", "0x41", "shift-left", "flip-v"},
       0,
       {0x41},
       {{GlyphOp::kShiftLeft, 1}, {GlyphOp::kFlipV}},
       "lost: 0x0041: shift-left 1 pushed out "},
      {"all glyphs, K given, options after the ops",
       {"transform", "all", "shift-down", "3", "invert", "--font", "2", "--out", "O.DAT"},
       2,
       {0x41, 0x42, 0x43, 0x44, 0x100, 0x101},
       {{GlyphOp::kShiftDown, 3}, {GlyphOp::kInvert}},
       "lost: 0x0041: shift-down 3 pushed out "},
      {"bold and a height code of the same rows",
       {"--font", "1", "transform", "0xFFFF", "bold", "set-height", "169"},
       1,
       {0xFFFF},
       {{GlyphOp::kBold}, {GlyphOp::kSetHeight, 169}},
       "transform: 1 glyph changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs = files();
    std::vector<std::string> args = {"glyph", "T.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = runCommand(addGlyphCommand, fs, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Matches at position 0 only, so this checks how the output starts; the name of the written
    // file comes later and is read below.
    EXPECT_EQ(run.out.rfind(c.expectedOut, 0), 0u) << run.out;
    // Takes the last line, which names the written file. The search starts at size - 2 to step
    // over the final newline: for "a\nT.new\n", 8 characters, it starts at 6, finds the newline at
    // 1 and returns "T.new\n" from 2. With a single line rfind gives npos, and npos + 1 wraps to
    // 0, the start.
    const std::string written = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    // Starts from the unchanged store and applies the ops to the listed codes alone. The
    // comparison covers all four fonts, so a transform that touched another glyph would fail too.
    fontstore::FontTable expected = TargetFixture::typical().expectedFonts();
    for (uint16_t code : c.codes) {
      // The ops run in the order given for each glyph, as on the command line; after a shift, a
      // flip acts on the shifted pixels. findGlyph's result is dereferenced, so each code listed
      // must exist in the font.
      for (const auto& t : c.ops)
        fontstore::applyTransform(
            *fontstore::findGlyph(expected[static_cast<size_t>(c.font)], code), t);
    }
    // Drops the newline kept above. Accept::kTarget asks for a target file, so a dump written in
    // its place would not do.
    auto after =
        storefile::openStore(fs, written.substr(0, written.size() - 1), storefile::Accept::kTarget);
    ASSERT_TRUE(after.ok()) << after.status().report() << " " << written;
    expectSameStores(after->fonts, expected);
  }
}

TEST(GlyphTransformCommand, RefusesWithoutWriting) {
  // Status 2 goes to what the words alone show to be wrong, such as an unknown op or an amount out
  // of range. Status 1 goes to what depends on the font: 0x99 is a proper code that font 0 lacks,
  // and 6 is a proper height code that does not suit font 3's 6 rows.
  const std::vector<UsageCase> cases = {
      {{"--font", "0", "transform", "0x41", "rotate"},
       2,
       "fontblock-tool: unknown transform 'rotate'; the transforms are shift-left"},
      {{"--font", "0", "transform", "0x41", "flip-h", "2"},
       2,
       "fontblock-tool: unknown transform '2'"},
      {{"--font", "0", "transform", "0x41", "set-height"},
       2,
       "fontblock-tool: set-height needs a height code"},
      {{"--font", "0", "transform", "every", "clear"},
       2,
       "fontblock-tool: transform takes a code from 0 to 65535"},
      {{"--font", "0", "transform", "0x99", "clear"},
       1,
       "fontblock-tool: Font 0: The font has no glyph 0x0099\n"},
      // An amount an op never takes is the command line's fault, whatever the font.
      {{"--font", "0", "transform", "0x41", "shift-up", "0"},
       2,
       "fontblock-tool: shift-up takes a number of pixels from 1 to 99999, not 0"},
      {{"--font", "0", "transform", "0x41", "shift-left", "-5"},
       2,
       "fontblock-tool: shift-left takes a number of pixels from 1 to 99999, not -5"},
      {{"--font", "0", "transform", "0x41", "shift-left", "99999999999"},
       2,
       "fontblock-tool: shift-left takes a number of pixels from 1 to 99999, not 99999999999"},
      {{"--font", "0", "transform", "0x41", "set-height", "7"},
       2,
       "fontblock-tool: set-height needs a height code (6, 169, 170 or 197), not 7"},
      {{"--font", "0", "transform", "0x41", "set-height", "-169"},
       2,
       "fontblock-tool: set-height needs a height code (6, 169, 170 or 197), not -169"},
      {{"--font", "0", "transform", "0x41", "set-height", "99999999999"},
       2,
       "fontblock-tool: set-height needs a height code (6, 169, 170 or 197), not 99999999999"},
      {{"--font", "3", "transform", "all", "set-height", "6"},
       1,
       "fontblock-tool: Font 3: set-height 6: the font is 6 rows high"},
      {{"--font", "0", "transform", "0x41"}, 2, "fontblock-tool: glyph transform: OP is required"},
  };
  expectUsageCases(addGlyphCommand, {"glyph", "T.DAT"}, cases, files,
                   [](const testkit::MemoryFileSystem& fs, const CommandRun&) {
                     // The names alone show that no rebuilt file was left behind, under the
                     // default name or any other.
                     EXPECT_EQ(fs.names(), (std::vector<std::string>{"T.DAT", "T.ppm"}));
                   });
}

TEST(GlyphCopyCommand, CopiesFromATargetOrADump) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "glyph T.DAT"
    std::string expectedOut;
    int font;
    int fromFont;
    std::vector<uint16_t> codes;  // copied, from T.DAT's store (or the dump's, for 0x42)
    bool fromDump;
  };
  // Font 0 has no 0x100 or 0x101, so both are added, while its own 0x42 is replaced. In the last
  // case font 1's 0x20 to 0x24 already have 6 rows; the first glyph to be cropped is 0xFFFE, which
  // is why it opens the output.
  const Case cases[] = {
      {"a range from another font of the target itself",
       {"--font", "0", "copy", "0x100-0x101", "--from", "T.DAT", "--from-font", "2"},
       "copy: 0 replaced, 2 added\nT.new\n",
       0,
       2,
       {0x100, 0x101},
       false},
      {"one code from the same font of a dump",
       {"--font", "0", "copy", "0x42", "--from", "T.ppm", "--out", "O.DAT"},
       "copy: 1 replaced, 0 added\nO.DAT\n",
       0,
       0,
       {0x42},
       true},
      {"all, cropped with --fit",
       {"--font", "3", "copy", "all", "--from", "T.DAT", "--from-font", "1", "--fit"},
       "fit: 0xFFFE: 13 rows (heightCode 170) made the font's 6 (heightCode 197), the rows below "
       "cut\n",
       3,
       1,
       {0x20, 0x21, 0x22, 0x23, 0x24, 0xFFFE, 0xFFFF, 0x0000},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs = files();
    std::vector<std::string> args = {"glyph", "T.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = runCommand(addGlyphCommand, fs, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(c.expectedOut, 0), 0u) << run.out;
    // Opened without an Accept argument, since the source may be the dump. It still holds what the
    // command read, because the results go to T.new or O.DAT.
    auto source = storefile::openStore(fs, c.fromDump ? "T.ppm" : "T.DAT");
    ASSERT_TRUE(source.ok());
    const std::string written = c.fromDump ? "O.DAT" : "T.new";
    auto after = storefile::openStore(fs, written, storefile::Accept::kTarget);
    ASSERT_TRUE(after.ok()) << after.status().report();
    fontstore::Font& font = after->fonts[static_cast<size_t>(c.font)];
    // Only the copied codes are checked here; the glyphs that font already had are not compared.
    for (uint16_t code : c.codes) {
      const fontstore::Glyph* got = fontstore::findGlyph(font, code);
      ASSERT_NE(got, nullptr) << code;
      // A copy, so that the crop below leaves the source store as it was.
      fontstore::Glyph want =
          *fontstore::findGlyph(source->fonts[static_cast<size_t>(c.fromFont)], code);
      // Repeats what --fit should have done: font 3 is 6 rows high, so a 13-row glyph is brought
      // to height code 197 before comparing. Glyphs of 6 rows, and those for the other fonts, are
      // compared as they stand.
      if (fontstore::glyphHeight(want) > 6 && c.font == 3)
        fontstore::applyTransform(want, {GlyphOp::kSetHeight, 197});
      EXPECT_TRUE(fontstore::sameVisibleGlyph(*got, want)) << code;
    }
  }
}

TEST(GlyphCopyCommand, RefusalsAndUsage) {
  // The same "copy all" that works with --fit is refused without it. A range running backwards is
  // a usage error (2), while a proper range that holds no glyph fails with 1. Naming the dump as
  // both --from and --out is refused as well.
  const std::vector<UsageCase> cases = {
      {{"--font", "3", "copy", "all", "--from", "T.DAT", "--from-font", "1"},
       1,
       "fontblock-tool: Font 3 from font 1 of T.DAT: Glyph 0xFFFE is 13 rows high (heightCode "
       "170), taller than the font's 6 rows (--fit would crop it at the bottom)\n"},
      {{"--font", "0", "copy", "0x70-0x7F", "--from", "T.DAT"},
       1,
       "fontblock-tool: Font 0 from font 0 of T.DAT: The other font has no glyph in "
       "0x0070-0x007F\n"},
      {{"--font", "0", "copy", "0x42-0x41", "--from", "T.DAT"},
       2,
       "fontblock-tool: copy takes a code"},
      {{"--font", "0", "copy", "0x41", "--from", "NONE.DAT"}, 1, "fontblock-tool: "},
      {{"--font", "0", "copy", "0x42", "--from", "T.ppm", "--out", "T.ppm"}, 1, "fontblock-tool: "},
      {{"--font", "0", "copy", "0x41"}, 2, "fontblock-tool: glyph copy: --from is required"},
      {{"--font", "0", "restore", "0x99", "--from", "T.ppm"},
       1,
       "fontblock-tool: Font 0: Neither the font nor the earlier file's has a glyph 0x0099\n"},
  };
  // files() builds the same bytes on every call, so one copy taken here serves for all cases.
  const std::vector<uint8_t> dump = files().bytes("T.ppm");
  expectUsageCases(addGlyphCommand, {"glyph", "T.DAT"}, cases, files,
                   [&](const testkit::MemoryFileSystem& fs, const CommandRun&) {
                     EXPECT_EQ(fs.names(), (std::vector<std::string>{"T.DAT", "T.ppm"}));
                     // The names would not change if T.ppm were overwritten, so its bytes are
                     // compared too; this matters for the case with --out T.ppm.
                     EXPECT_EQ(fs.bytes("T.ppm"), dump);
                   });
}

TEST(GlyphRestoreCommand, UndoesATransformFromTheEarlierFile) {
  testkit::MemoryFileSystem fs = files();
  // The transform writes to B.DAT, so T.DAT keeps the original 0x43 and can serve as the earlier
  // file. B.DAT is then the target of the restore, whose result is B.new.
  auto run = runCommand(
      addGlyphCommand, fs,
      {"glyph", "T.DAT", "--font", "2", "transform", "0x43", "invert", "bold", "--out", "B.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = runCommand(addGlyphCommand, fs,
                   {"glyph", "B.DAT", "--font", "2", "restore", "0x43", "--from", "T.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "restore 0x0043: restored\nB.new\n");
  auto restored = storefile::openStore(fs, "B.new");
  auto original = storefile::openStore(fs, "T.DAT");
  ASSERT_TRUE(restored.ok() && original.ok());
  // Compares whole stores, so the restore must bring 0x43 back and leave everything else alone.
  EXPECT_TRUE(inspect::diffStores(*original, *restored).equal);
  // From the dump, whose 0x42 of font 0 is clear.
  run = runCommand(addGlyphCommand, fs,
                   {"glyph", "T.DAT", "--font", "0", "restore", "0x42", "--from", "T.ppm"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto fromDump = storefile::openStore(fs, "T.new", storefile::Accept::kTarget);
  ASSERT_TRUE(fromDump.ok());
  // A copy of T.DAT's own glyph, first used as it is and then cleared. The first check shows that
  // the restore changed 0x42 at all; without it, a glyph that was blank from the start would pass
  // the second check.
  fontstore::Glyph cleared = *fontstore::findGlyph(original->fonts[0], 0x42);
  EXPECT_FALSE(
      fontstore::sameVisibleGlyph(cleared, *fontstore::findGlyph(fromDump->fonts[0], 0x42)));
  fontstore::applyTransform(cleared, {GlyphOp::kClear});
  EXPECT_TRUE(
      fontstore::sameVisibleGlyph(cleared, *fontstore::findGlyph(fromDump->fonts[0], 0x42)));
}

// With --json an action prints one line, a JSON object with what it would otherwise
// print on lines of its own, and a dump input writes a dump.
TEST(GlyphActions, JsonResultIsTheOnlyLine) {
  // The keys differ by action. "fit" is expected even though the copy is run without --fit, and
  // "glyphsChanged" is listed for the target outputs but not for the dump.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> keys;  // besides path and bytes
  } cases[] = {
      {{"T.DAT", "--font", "0", "transform", "0x41", "shift-left", "3", "--out", "O.DAT"},
       {"glyphsChanged", "lost", "transformed"}},
      {{"T.DAT", "--font", "0", "copy", "0x41-0x43", "--from", "T.ppm", "--out", "O.DAT"},
       {"glyphsChanged", "fit", "replaced", "added"}},
      {{"T.DAT", "--font", "0", "restore", "0x42", "--from", "T.ppm", "--out", "O.DAT"},
       {"glyphsChanged", "restore", "done"}},
      {{"T.ppm", "--font", "0", "transform", "0x41", "flip-h", "--out", "O.ppm"},
       {"lost", "transformed"}},
  };
  for (const Case& c : cases) {
    // Index 3 is the action's word in each case, after the file, --font and its number.
    SCOPED_TRACE(c.args[3]);
    testkit::MemoryFileSystem fs = files();
    std::vector<std::string> args = {"glyph"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("--json");
    const auto run = runCommand(addGlyphCommand, fs, args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The first newline must be the last character, so nothing may precede or follow the object's
    // line.
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    const auto line = nlohmann::json::parse(run.out);
    // Each case ends with its --out name, so the last argument is both the expected path and the
    // file whose size is compared.
    EXPECT_EQ(line["path"], c.args[c.args.size() - 1]);
    EXPECT_EQ(line["bytes"], fs.bytes(c.args[c.args.size() - 1]).size());
    for (const std::string& key : c.keys) EXPECT_TRUE(line.contains(key)) << key << " " << run.out;
    // Counts the keys so that an extra one fails as well: the first case lists 3, and with path
    // and bytes the object must have 5.
    EXPECT_EQ(line.size(), c.keys.size() + 2) << run.out;
  }
}

}  // namespace
}  // namespace tools
