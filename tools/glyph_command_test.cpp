/*
 * Runs the glyph command on files held in memory and checks its exit status, what it prints and
 * which files are left. The first test makes one edit per case, reads the rebuilt file back and
 * compares its fonts with the fixture's; the second runs command lines that must be refused and
 * checks that no file was added and the target kept its bytes. Both build their files from the
 * typical fixture, whose glyph codes, widths and heights the expected values rely on.
 */
#include "tools/glyph_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "storefile/open_store.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "testkit/test_fonts.h"
#include "tools/command_runner.h"

namespace tools {
namespace {

using testing::CommandRun;
using testing::expectUsageCases;
using testing::runCommand;
using testing::UsageCase;
using testkit::codesOf;
using testkit::TargetFixture;

// The typical fixture's fonts in store order:
//   0 "Alpha": 0x41..0x5A (width 7, 13 rows, code 169), 0x61..0x63 (5, 8 rows, 6),
//              0x30..0x39 (13, 13 rows, 169)
//   1 "Beta":  0x20..0x24 (3, 6 rows, 197), 0xFFFE 0xFFFF 0x0000 (8, 13 rows, 170)
//   2 "Gamma": 0x41..0x44 (7, 13 rows, 169), 0x100 0x101 (2, 8 rows, 6)
//   3 "Delta": 0x21 (12, 6 rows, 197), its only glyph
std::vector<uint16_t> codes(std::initializer_list<std::pair<uint16_t, uint16_t>> ranges) {
  std::vector<uint16_t> out;
  for (auto [first, last] : ranges) {
    // The counter is an int because a uint16_t would wrap from 0xFFFF to 0, and the range 0xFFFE
    // to 0xFFFF would never end.
    for (int c = first; c <= last; ++c) out.push_back(static_cast<uint16_t>(c));
  }
  return out;
}

// Besides the edit itself, each case checks what must not change: the target's bytes, the fonts'
// names and the glyphs that were not edited.
TEST(GlyphCommand, EditsOneFontAndWritesTheRebuiltFile) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "glyph T.DAT"
    int font;
    std::vector<uint16_t> expectedCodes;  // the font's codes in store order afterwards
    std::string expectedOut;              // the name printed, and written
    // The glyph added or recoded, as it must be (width 0 for a removal): blank, or with
    // the pixels of the glyph it was recoded from.
    struct {
      uint16_t code;
      int width;
      int heightCode;
      std::optional<uint16_t> pixelsFrom = std::nullopt;
    } expected;
  };
  // Store order is not code order: a new glyph goes after the last glyph with a lower code. In
  // font 0 that is 0x39 for 0x5B, so 0x5B lands at the end and not after 0x5A. The command line
  // gives rows, but a glyph holds a height code, and 13 rows can be 169 or 170: font 1 already
  // uses 170, so its new glyph must too, while font 3 has no glyph of 13 rows and gets 169.
  const Case cases[] = {
      {"add after the last lower code, at the end",
       {"--font", "0", "add", "0x5B", "--width", "4", "--height", "13"},
       0,
       codes({{0x41, 0x5A}, {0x61, 0x63}, {0x30, 0x39}, {0x5B, 0x5B}}),
       "T.new",
       {0x5B, 4, 169}},
      {"add before every code, with the font's code for 8 rows",
       {"--font", "0", "add", "32", "--width", "13", "--height", "8"},
       0,
       codes({{0x20, 0x20}, {0x41, 0x5A}, {0x61, 0x63}, {0x30, 0x39}}),
       "T.new",
       {0x20, 13, 6}},
      {"add between codes, options after the action",
       {"add", "0x45", "--width", "2", "--height", "6", "--font", "2", "--out", "OUT.BIN"},
       2,
       codes({{0x41, 0x45}, {0x100, 0x101}}),
       "OUT.BIN",
       {0x45, 2, 197}},
      {"add after the wrapped code 0x0000, with the font's code for 13 rows",
       {"--font", "1", "add", "0x30", "--width", "5", "--height", "13", "--out", "B.DAT"},
       1,
       codes({{0x20, 0x24}, {0xFFFE, 0xFFFF}, {0, 0}, {0x30, 0x30}}),
       "B.DAT",
       {0x30, 5, 170}},
      {"add to a font without glyphs of that height takes the default",
       {"--font", "3", "add", "0x22", "--width", "3", "--height", "13"},
       3,
       codes({{0x21, 0x22}}),
       "T.new",
       {0x22, 3, 169}},
      {"remove",
       {"--font", "0", "remove", "0x61"},
       0,
       codes({{0x41, 0x5A}, {0x62, 0x63}, {0x30, 0x39}}),
       "T.new",
       {0, 0, 0}},
      {"recode moves the glyph to where its new code goes",
       {"--font", "2", "--out", "R.DAT", "recode", "0x41", "0x200"},
       2,
       codes({{0x42, 0x44}, {0x100, 0x101}, {0x200, 0x200}}),
       "R.DAT",
       {0x200, 7, 169, 0x41}},
  };
  const TargetFixture fx = TargetFixture::typical();
  // The fonts to compare with come from the fixture, not from a file the command has touched.
  const fontstore::FontTable before = fx.expectedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file system for each case keeps one case's T.new from counting as another's output.
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", fx.build());
    std::vector<std::string> args = {"glyph", "T.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = runCommand(addGlyphCommand, fs, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.expectedOut + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fs.bytes("T.DAT"), fx.build());
    // Just the target and the one output: a leftover temporary file would fail here.
    EXPECT_EQ(fs.names().size(), 2u);

    // Reading the output back through openStore makes the checks below see what was written, not
    // what the command held in memory.
    auto after = storefile::openStore(fs, c.expectedOut, storefile::Accept::kTarget);
    ASSERT_TRUE(after.ok()) << after.status().report();
    for (int f = 0; f < fontstore::kFontCount; ++f) {
      SCOPED_TRACE("font " + std::to_string(f));
      const fontstore::Font& a = after->fonts[static_cast<size_t>(f)];
      const fontstore::Font& b = before[static_cast<size_t>(f)];
      EXPECT_EQ(a.name.str(), b.name.str());
      // This also catches a glyph that was lost: the loop below walks the glyphs present
      // afterwards and would not miss one that is gone.
      EXPECT_EQ(codesOf(a), f == c.font ? c.expectedCodes : codesOf(b));
      // Every glyph but the one edited is as it was.
      for (int i = 0; i < a.glyphCount; ++i) {
        const fontstore::Glyph& g = a.glyphs[static_cast<size_t>(i)];
        // A removal has width 0, so no glyph is skipped for it; its placeholder code 0 must not
        // excuse a real glyph 0x0000 from the comparison.
        if (f == c.font && g.code == c.expected.code && c.expected.width) continue;
        // Looked up by code and not by index, since an edit shifts the glyphs behind it: with 0x20
        // added at the front of font 0, 0x41 moves from index 0 to 1.
        const fontstore::Glyph* old = fontstore::findGlyph(b, g.code);
        ASSERT_NE(old, nullptr) << g.code;
        EXPECT_TRUE(fontstore::sameVisibleGlyph(g, *old)) << g.code;
      }
    }
    // After a removal there is no edited glyph to look at; the list of codes has already shown
    // that it is gone.
    if (!c.expected.width) continue;
    const fontstore::Glyph* g =
        fontstore::findGlyph(after->fonts[static_cast<size_t>(c.font)], c.expected.code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, c.expected.width);
    EXPECT_EQ(g->heightCode, c.expected.heightCode);
    // Zeroed, this is the blank glyph an add must give. For a recode it becomes the old glyph,
    // such as 0x41 of font 2 for the new 0x200.
    fontstore::Glyph shown{};
    if (c.expected.pixelsFrom)
      shown = *fontstore::findGlyph(before[static_cast<size_t>(c.font)], *c.expected.pixelsFrom);
    // Code, width and height code are taken from the result, so a difference that remains lies in
    // the pixels. Width and height code were checked on their own above.
    shown.code = g->code;
    shown.width = g->width;
    shown.heightCode = g->heightCode;
    EXPECT_TRUE(fontstore::sameVisibleGlyph(*g, shown));
  }
}

// Covers refusals by the option parser, by the code check, on opening the target, by the edit and
// on writing the output.
TEST(GlyphCommand, RefusesWithoutWritingAnything) {
  TargetFixture full = TargetFixture::typical();
  // Font 0 is filled to the limit, so one more glyph must be refused for the count. Its codes
  // start at 0x1000, which keeps the added 0x7F from being refused as a duplicate instead.
  full.fonts[0] = {"Full", {{0x1000, fontstore::kMaxGlyphs, 2}}};
  const std::string codeForm = " takes a code from 0 to 65535 (65 or 0x41), not ";
  // Each case holds the arguments after `glyph`, the exit status and the error text. Status 2 is
  // for a command line that can't be understood, status 1 for a well-formed one that the files or
  // the font don't allow. The two bad recodes put the wrong code once second and once first, to
  // check that the message quotes the right one.
  const std::vector<UsageCase> cases = {
      {{"T.DAT", "--font", "0", "add", "0x41", "--width", "5", "--height", "13"},
       1,
       "fontblock-tool: Font 0: The font already has a glyph 0x0041\n"},
      {{"T.DAT", "--font", "0", "add", "0x7F", "--width", "1", "--height", "13"},
       1,
       "fontblock-tool: Font 0: Glyph 0x007F: width 1; the font block holds widths 2 to 13\n"},
      {{"T.DAT", "--font", "0", "add", "0x7F", "--width", "14", "--height", "13"},
       1,
       "fontblock-tool: Font 0: Glyph 0x007F: width 14; the font block holds widths 2 to 13\n"},
      {{"T.DAT", "--font", "1", "add", "0x7F", "--width", "5", "--height", "7"},
       1,
       "fontblock-tool: Font 1: Glyph 0x007F: height 7; the font block holds heights 6, 8 and "
       "13\n"},
      {{"FULL.DAT", "--font", "0", "add", "0x7F", "--width", "5", "--height", "13"},
       1,
       "fontblock-tool: Font 0: The font holds 800 glyphs, as many as it can; glyph 0x007F was "
       "not added\n"},
      {{"T.DAT", "--font", "0", "remove", "0x99"},
       1,
       "fontblock-tool: Font 0: The font has no glyph 0x0099\n"},
      {{"T.DAT", "--font", "3", "remove", "0x21"},
       1,
       "fontblock-tool: Font 3: Glyph 0x0021 is the font's only glyph; a font needs at least "
       "one\n"},
      {{"T.DAT", "--font", "2", "recode", "0x45", "0x46"},
       1,
       "fontblock-tool: Font 2: The font has no glyph 0x0045\n"},
      {{"T.DAT", "--font", "2", "recode", "0x41", "0x101"},
       1,
       "fontblock-tool: Font 2: The font already has a glyph 0x0101\n"},
      {{"MISSING.DAT", "--font", "0", "remove", "0x41"},
       1,
       "fontblock-tool: File doesn't exist:MISSING.DAT\n"},
      {{"T.DAT", "--font", "0", "--out", "./T.DAT", "remove", "0x41"},
       1,
       "fontblock-tool: The rebuilt file's name ./T.DAT denotes the target file itself; nothing "
       "written\n"},
      // What a code may be is parseCode's table; each action names the text it refused.
      {{"T.DAT", "--font", "0", "remove", "zz"}, 2, "fontblock-tool: remove" + codeForm + "zz\n"},
      {{"T.DAT", "--font", "0", "remove", "-1"}, 2, "fontblock-tool: remove" + codeForm + "-1\n"},
      {{"T.DAT", "--font", "0", "add", "0x10000", "--width", "5", "--height", "13"},
       2,
       "fontblock-tool: add" + codeForm + "0x10000\n"},
      {{"T.DAT", "--font", "0", "recode", "0x41", "B"},
       2,
       "fontblock-tool: recode" + codeForm + "B\n"},
      {{"T.DAT", "--font", "0", "recode", "65536", "0x41"},
       2,
       "fontblock-tool: recode" + codeForm + "65536\n"},
      {{"T.DAT", "--font", "4", "remove", "0x41"},
       2,
       "fontblock-tool: glyph remove: --font: Value 4 not in range 0 to 3; see "},
      {{"T.DAT", "--font", "0", "add", "0x7F", "--width", "5"},
       2,
       "fontblock-tool: glyph add: --height is required; see "},
      {{"T.DAT", "--font", "0"},
       2,
       "fontblock-tool: glyph: a subcommand is needed, one of add, remove, recode, transform, "
       "copy, restore, compose; see "},
  };
  // Builds both files anew on each call, so a case can't see what another did to them.
  const auto files = [&] {
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", TargetFixture::typical().build());
    fs.put("FULL.DAT", full.build());
    return fs;
  };
  expectUsageCases(addGlyphCommand, {"glyph"}, cases, files,
                   [](const testkit::MemoryFileSystem& fs, const CommandRun& run) {
                     EXPECT_EQ(run.out, "");
                     // The full list of names shows that no T.new or other output was left behind.
                     EXPECT_EQ(fs.names(), (std::vector<std::string>{"FULL.DAT", "T.DAT"}));
                     // Matters most for `--out ./T.DAT`, where the output's name leads back to the
                     // target.
                     EXPECT_EQ(fs.bytes("T.DAT"), TargetFixture::typical().build());
                   });
}

}  // namespace
}  // namespace tools
