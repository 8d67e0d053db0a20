#include "tools/render_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dumpfile/dump_file.h"
#include "storefile/open_store.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "tools/command_runner.h"

namespace tools {
namespace {

using testing::CommandRun;
using testing::expectUsageCases;
using testing::runCommand;
using testing::UsageCase;
using testkit::TargetFixture;

// The PNG signature: what every picture written starts with.
const std::vector<uint8_t> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Fonts of the typical fixture: 0 has 0x41..0x5A, 0x61..0x63, 0x30..0x39; 1 has
// 0x20..0x24, 0xFFFE, 0xFFFF, 0; 2 has 0x41..0x44, 0x100, 0x101; 3 has 0x21 only.
TEST(RenderCommand, WritesThePictureAndWarnsOfMissingCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "render T.DAT OUT.png"
    std::string expectedErr;
  };
  const Case cases[] = {
      {"text the font has", {"--font", "0", "--text", "AB\\nc9"}, ""},
      {"codes over two lines", {"--font", "2", "--codes", "0x100,0x41/257"}, ""},
      {"missing codes named once each, in order",
       {"--font", "2", "--text", "ADAZ\nyZ"},
       "fontblock-tool: warning: font 2 has no glyph for 0x005A, 0x0079; left out\n"},
      {"a character without a code page 437 code",
       {"--font", "0", "--text", "A\u20ACB", "--scale", "4", "--width", "20"},
       "fontblock-tool: warning: 1 character has no code page 437 code and took no place "
       "(--codes gives any code)\n"},
      {"all fonts: a line for each font that lacks codes",
       {"--all-fonts", "--text", "!A", "--ink", "ff0000", "--paper", "#00FF00"},
       "fontblock-tool: warning: font 0 has no glyph for 0x0021; left out\n"
       "fontblock-tool: warning: font 1 has no glyph for 0x0041; left out\n"
       "fontblock-tool: warning: font 2 has no glyph for 0x0021; left out\n"
       "fontblock-tool: warning: font 3 has no glyph for 0x0041; left out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", TargetFixture::typical().build());
    std::vector<std::string> args = {"render", "T.DAT", "OUT.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = runCommand(addRenderCommand, fs, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "OUT.png\n");
    EXPECT_EQ(run.err, c.expectedErr);
    const std::vector<uint8_t> png = fs.bytes("OUT.png");
    ASSERT_GE(png.size(), kPngSignature.size());
    EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin()));

    // With --json the same picture, and one result line with its size.
    args.push_back("--json");
    const auto json = runCommand(addRenderCommand, fs, args);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "{\"path\":\"OUT.png\",\"bytes\":" + std::to_string(png.size()) + "}\n");
    EXPECT_EQ(fs.bytes("OUT.png"), png);
  }
}

// A dump file renders as the target it was saved from does.
TEST(RenderCommand, RendersADumpFileAsItsTarget) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", TargetFixture::typical().build());
  auto store = storefile::openStore(fs, "T.DAT");
  ASSERT_TRUE(store.ok()) << store.status().report();
  ASSERT_TRUE(dumpfile::writeDumpFile(fs, "T.ppm", store->fonts, store->trailer).ok());
  for (const char* source : {"T.DAT", "T.ppm"}) {
    const auto run =
        runCommand(addRenderCommand, fs,
                   {"render", source, std::string(source) + ".png", "--font", "0", "--text", "AB"});
    EXPECT_EQ(run.status, 0) << source << ": " << run.err;
  }
  EXPECT_EQ(fs.bytes("T.ppm.png"), fs.bytes("T.DAT.png"));
  EXPECT_FALSE(fs.bytes("T.ppm.png").empty());
}

TEST(RenderCommand, UsageErrorsAndRefusals) {
  const std::vector<UsageCase> cases = {
      {{"O.png", "--text", "A"}, 2, "fontblock-tool: render takes --font N or --all-fonts\n"},
      {{"O.png", "--font", "0", "--all-fonts", "--text", "A"},
       2,
       "fontblock-tool: render takes --font N or --all-fonts\n"},
      {{"O.png", "--font", "0"}, 2, "fontblock-tool: render takes --text TEXT or --codes LIST\n"},
      {{"O.png", "--font", "0", "--text", "A", "--codes", "65"},
       2,
       "fontblock-tool: render takes --text TEXT or --codes LIST\n"},
      {{"O.png", "--font", "0", "--codes", "65,0x42/x,66"},
       2,
       "fontblock-tool: --codes takes a code from 0 to 65535 (65 or 0x41) between commas, lines "
       "split by /, not x\n"},
      {{"O.png", "--font", "0", "--text", "A", "--ink", "12345"},
       2,
       "fontblock-tool: --ink takes a colour RRGGBB, not 12345\n"},
      {{"O.png", "--font", "0", "--text", "A", "--paper", "GG0000"},
       2,
       "fontblock-tool: --paper takes a colour RRGGBB, not GG0000\n"},
      {{"./T.DAT", "--font", "0", "--text", "A"},
       1,
       "fontblock-tool: The picture's name ./T.DAT denotes the target file itself; nothing "
       "written\n"},
      {{"O.png", "--font", "0", "--text", "a\xC0\xAF"},
       2,
       "fontblock-tool: --text is not UTF-8: byte 0xC0 at offset 1 begins an overlong form of a "
       "character\n"},
      {{"O.png", "--font", "0", "--text", "ab\\n\x80"},
       2,
       "fontblock-tool: --text is not UTF-8: byte 0x80 at offset 4 continues no character\n"},
      {{"O.png", "--font", "0", "--text", "A\xE2\x82"},
       2,
       "fontblock-tool: --text is not UTF-8: byte 0xE2 at offset 1 begins a character that is cut "
       "short\n"},
      {{"O.png", "--font", "0", "--text", "\xED\xA0\x80"},
       2,
       "fontblock-tool: --text is not UTF-8: byte 0xED at offset 0 begins a surrogate "
       "(U+D800..U+DFFF)\n"},
      {{"O.png", "--font", "0", "--text", "AB", "--width", "65535", "--scale", "64"},
       1,
       "fontblock-tool: A picture of 4194240 x 832 pixels is too large to write (at most 1000000 "
       "a side and 268435456 in all); nothing written\n"},
      {{"O.png", "--font", "0", "--text", std::string(721, 'A'), "--scale", "64"},
       1,
       "fontblock-tool: A picture of 323008 x 832 pixels is too large to write"},
      {{"O.png", "--font", "0", "--text", "A", "--scale", "0"},
       2,
       "fontblock-tool: render: --scale: Value 0 not in range"},
  };
  const auto files = [] {
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", TargetFixture::typical().build());
    return fs;
  };
  expectUsageCases(addRenderCommand, {"render", "T.DAT"}, cases, files,
                   [](const testkit::MemoryFileSystem& fs, const CommandRun&) {
                     EXPECT_EQ(fs.names(), std::vector<std::string>{"T.DAT"});
                   });
}

}  // namespace
}  // namespace tools
