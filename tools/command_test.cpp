#include "tools/command.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>

#include "hosts/script/script.h"
#include "hosts/script/script_host.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "tools/command_runner.h"
#include "tools/diff_command.h"
#include "tools/dump_command.h"
#include "tools/glyph_command.h"
#include "tools/info_command.h"
#include "tools/rebuild_command.h"
#include "tools/sample_command.h"

namespace tools {
namespace {

using testkit::TargetFixture;

// A subcommand `grow` whose command asks for more memory than there is.
void addGrowCommand(CLI::App& app, CommandContext& context) {
  auto* grow = app.add_subcommand("grow", "");
  grow->callback([&context] {
    context.out << "started\n";
    throw std::bad_alloc();
  });
}

TEST(RunTool, AnExhaustedMemoryEndsWith203AndItsMessage) {
  testkit::MemoryFileSystem fs;
  const auto run = testing::runCommand(addGrowCommand, fs, {"grow"});
  EXPECT_EQ(run.status, 203);
  EXPECT_EQ(run.out, "started\n");
  EXPECT_EQ(run.err, "fontblock-tool: Out of memory (error 203)\n");
}

// The tool with four of its subcommands, on a file system holding the typical T.DAT.
testing::CommandRun runTool(testkit::MemoryFileSystem& fs, const std::vector<std::string>& args) {
  return testing::runCommands({addInfoCommand, addRebuildCommand, addGlyphCommand, addDiffCommand},
                              fs, args);
}

TEST(RunTool, ACommandLineItCannotTakeIsOneLineAndStatus2) {
  const std::string all = "info, rebuild, glyph, diff";
  const std::string actions = "add, remove, recode, transform, copy, restore, compose";
  struct Case {
    std::vector<std::string> args;
    std::string expectedErr;
  };
  const Case cases[] = {
      {{}, "fontblock-tool: a subcommand is needed, one of " + all + "; see fontblock-tool --help"},
      {{"frob", "T.DAT"},
       "fontblock-tool: unknown subcommand frob; the subcommands are " + all +
           "; see fontblock-tool --help"},
      {{"fr\x1bob"},
       "fontblock-tool: unknown subcommand fr\\x1bob; the subcommands are " + all +
           "; see fontblock-tool --help"},
      {{"--bogus"},
       "fontblock-tool: unknown option --bogus; a subcommand is needed, one of " + all +
           "; see fontblock-tool --help"},
      {{"rebuild"},
       "fontblock-tool: rebuild: TARGET is required; see fontblock-tool rebuild --help"},
      {{"diff", "T.DAT"}, "fontblock-tool: diff: B is required; see fontblock-tool diff --help"},
      {{"rebuild", "T.DAT", "--zz"},
       "fontblock-tool: rebuild: The following argument was not expected: --zz; see "
       "fontblock-tool rebuild --help"},
      {{"info", "T.DAT", "extra"},
       "fontblock-tool: info: The following argument was not expected: extra; see fontblock-tool "
       "info --help"},
      {{"glyph", "T.DAT", "--font", "4", "remove", "0x41"},
       "fontblock-tool: glyph remove: --font: Value 4 not in range 0 to 3; see fontblock-tool "
       "glyph remove --help"},
      {{"glyph", "T.DAT", "--font", "-1", "remove", "0x41"},
       "fontblock-tool: glyph remove: --font: Value -1 not in range 0 to 3; see fontblock-tool "
       "glyph remove --help"},
      {{"glyph", "T.DAT", "--font"},
       "fontblock-tool: glyph: --font: 1 required INT:INT in [0 - 3] missing; see fontblock-tool "
       "glyph --help"},
      {{"glyph", "T.DAT", "--font", "0"},
       "fontblock-tool: glyph: a subcommand is needed, one of " + actions +
           "; see fontblock-tool glyph --help"},
      {{"glyph", "T.DAT", "--font", "0", "frob", "0x41"},
       "fontblock-tool: glyph: unknown subcommand frob; the subcommands are " + actions +
           "; see fontblock-tool glyph --help"},
      {{"diff", "--json", "--quiet", "T.DAT", "T.DAT"},
       "fontblock-tool: diff: --json excludes --quiet; see fontblock-tool diff --help"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", TargetFixture::typical().build());
    const auto run = runTool(fs, c.args);
    EXPECT_EQ(run.status, kUsageError);
    EXPECT_EQ(run.err, c.expectedErr + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fs.names(), std::vector<std::string>{"T.DAT"});
  }
}

TEST(RunTool, HelpAndVersionArePrintedWithStatus0) {
  struct Case {
    std::vector<std::string> args;
    std::string expectedIn;  // a line of the output
  };
  const Case cases[] = {
      {{"--help"}, "Usage: fontblock-tool [OPTIONS] SUBCOMMAND\n"},
      {{"-h"}, "Usage: fontblock-tool [OPTIONS] SUBCOMMAND\n"},
      {{"glyph", "--help"}, "Usage: fontblock-tool glyph [OPTIONS] TARGET SUBCOMMAND\n"},
      {{"glyph", "T.DAT", "--font", "0", "remove", "--help"},
       "Usage: fontblock-tool glyph remove [OPTIONS] CODE\n"},
      {{"diff", "--help"}, "  -q,--quiet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    testkit::MemoryFileSystem fs;
    const auto run = runTool(fs, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.expectedIn), std::string::npos) << run.out;
    // The program is named as such, never by the path it was started from.
    EXPECT_EQ(run.out.find(testing::kProgramPath), std::string::npos) << run.out;
  }
  testkit::MemoryFileSystem fs;
  const auto version = runTool(fs, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(
      std::regex_match(version.out, std::regex("fontblock-tool [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
}

// The tool as its main runs it, which declares only the subcommand a command line names.
testing::CommandRun runMain(io::FileSystem& fs, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandContext context{fs, out, err};
  std::vector<const char*> argv = {testing::kProgramPath};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int status = runCommandLine(context, static_cast<int>(argv.size()), argv.data());
  return {status, out.str(), err.str()};
}

TEST(RunCommandLine, SaysWhatTheWholeToolSaysThoughItDeclaresOnlyTheSubcommandNamed) {
  const std::vector<testing::AddCommand> all = {
      addInfoCommand,   addRebuildCommand, addDumpCommand,  addSampleCommand, addPlayCommand,
      addExportCommand, addImportCommand,  addGlyphCommand, addDiffCommand,   addRenderCommand};
  const std::vector<std::vector<std::string>> lines = {
      {"--version"},
      {"--version", "info"},
      {"info", "--version"},
      {"info", "--help"},
      {"info", "T.DAT", "rebuild"},
      {"info", "T.DAT", "--bogus"},
      {"info", "T.DAT", "info"},
      {"import", "T.DAT"},
      {"import", "T.DAT", "--font", "9", "f.bdf"},
      {"glyph", "T.DAT", "--font", "0", "add", "--help"},
      {"glyph", "T.DAT", "--font", "0", "frob"},
      {"render", "--help"},
      {"diff", "A.DAT"},
      {"Info"},
      {"frob", "info"},
  };
  for (const std::vector<std::string>& args : lines) {
    std::string line;
    for (const std::string& a : args) line += " " + a;
    SCOPED_TRACE(line);
    testkit::MemoryFileSystem fs;
    const testing::CommandRun main = runMain(fs, args);
    const testing::CommandRun whole = testing::runCommands(all, fs, args);
    EXPECT_EQ(main.status, whole.status);
    EXPECT_EQ(main.out, whole.out);
    EXPECT_EQ(main.err, whole.err);
  }
}

TEST(RunTool, FileErrorsAreReportedInWordsWithTheirCodeAsStatusBelow126) {
  struct Case {
    int code;  // 0: the operation transfers only half its bytes
    int expectedStatus;
    std::string expectedStart;
  };
  const Case cases[] = {
      {EIO, EIO, "fontblock-tool: File error 5 (Input/output error) at "},
      {ENOSPC, ENOSPC, "fontblock-tool: File error 28 (No space left on device) at "},
      {0, io::kShortRead,
       "fontblock-tool: File error 100 (Short read: the file ends before the bytes asked for) at "},
      {125, 125, "fontblock-tool: File error 125 (Operation canceled) at "},
      // 126 and up mean other things to a shell (not executable, not found, a signal).
      {126, 1, "fontblock-tool: File error 126 (Required key not available) at "},
      {130, 1, "fontblock-tool: File error 130 (Owner died) at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", TargetFixture::typical().build());
    // The first read of the target, after its opening and its size.
    const int64_t firstRead = fs.operationCount() + 3;
    if (c.code == 0) {
      fs.shortenOperation(firstRead);
    } else {
      fs.failOperation(firstRead, c.code);
    }
    const auto run = runTool(fs, {"rebuild", "T.DAT"});
    EXPECT_EQ(run.status, c.expectedStatus);
    EXPECT_EQ(run.err.rfind(c.expectedStart, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(RunTool, RefusalsKeepTheirWordsAndStatus1) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", TargetFixture::typical().build());
  fs.put("LOCKED.DAT", TargetFixture::typical().build());
  fs.setReadOnly("LOCKED.DAT", true);
  const auto missing = runTool(fs, {"rebuild", "MISSING.DAT"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "fontblock-tool: File doesn't exist:MISSING.DAT\n");
  const auto locked = runTool(fs, {"info", "LOCKED.DAT"});
  EXPECT_EQ(locked.status, 1);
  EXPECT_EQ(locked.err, "fontblock-tool: Cannot open LOCKED.DAT: Permission denied\n");
}

// The libraries' refusals name no option; the tool words the choice a refusal points to
// as its option, at the end of the line, where the scripts that read its lines find it.
TEST(FailureText, WordsARefusalsRemedyAsItsOption) {
  struct Case {
    io::Remedy remedy;
    const char* words;
    const char* expected;
  } cases[] = {
      {io::Remedy::kNone, "", "f: refused"},
      {io::Remedy::kFit, "widens it", "f: refused (--fit widens it)"},
      {io::Remedy::kIndexCodes, "gives glyph N code N",
       "f: refused (--codes index gives glyph N code N)"},
      {io::Remedy::kOneWidth, "pads or crops every glyph",
       "f: refused (--width W pads or crops every glyph)"},
      {io::Remedy::kCropTop, "", "f: refused (--crop-top)"},
      {io::Remedy::kCropTop, "4", "f: refused (--crop-top 4)"},
      {io::Remedy::kFace, "", "f: refused; choose with --face N"},
      {io::Remedy::kFaceOrSize, "", "f: refused; choose one with --face N or --size PX"},
      {io::Remedy::kSheetExport, "", "f: refused written by export --format sheet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureText(io::Status::refused("f: refused").withRemedy(c.remedy, c.words)),
              c.expected);
  }
  // A place prefixed later keeps the remedy at the end.
  EXPECT_EQ(failureText(
                io::Status::refused("refused").withRemedy(io::Remedy::kFit, "would").at("Font 1")),
            "Font 1: refused (--fit would)");
  EXPECT_EQ(failureText(io::Status::fileError(2, "open f")),
            "File error 2 (No such file or directory) at open f");
}

TEST(PrintWritten, JsonLinesNameWhatTheTextNamesWithSizesAndGlyphsChanged) {
  struct Case {
    testing::AddCommand add;
    std::vector<std::string> args;  // --json goes last
    std::string expectedPath;
    std::optional<int> expectedGlyphsChanged;  // none: no such field
  };
  const Case cases[] = {
      {addRebuildCommand, {"rebuild", "dir/T.DAT"}, "dir/T.new", std::nullopt},
      {addDumpCommand, {"dump", "dir/T.DAT"}, "dir/T.ppm", std::nullopt},
      // The text names no file: the name is the user's own.
      {addSampleCommand, {"sample", "S.DAT"}, "S.DAT", std::nullopt},
      {addGlyphCommand, {"glyph", "dir/T.DAT", "--font", "0", "remove", "0x61"}, "dir/T.new", 1},
      {addGlyphCommand,
       {"glyph", "dir/T.DAT", "--font", "1", "--out", "O.DAT", "add", "0x7F", "--width", "4",
        "--height", "6"},
       "O.DAT",
       1},
      // A recoded glyph is one removed and one added, as diff counts it.
      {addGlyphCommand,
       {"glyph", "dir/T.DAT", "recode", "0x41", "0x7F", "--font", "2"},
       "dir/T.new",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    testkit::MemoryFileSystem textFs, jsonFs;
    for (auto* fs : {&textFs, &jsonFs}) fs->put("dir/T.DAT", TargetFixture::typical().build());
    const auto text = testing::runCommand(c.add, textFs, c.args);
    std::vector<std::string> args = c.args;
    args.push_back("--json");
    const auto json = testing::runCommand(c.add, jsonFs, args);
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(text.out, c.add == addSampleCommand ? "" : c.expectedPath + "\n");
    ASSERT_EQ(json.out.find('\n'), json.out.size() - 1) << json.out;
    const auto line = nlohmann::json::parse(json.out);
    EXPECT_EQ(line["path"], c.expectedPath);
    ASSERT_TRUE(jsonFs.exists(c.expectedPath));
    EXPECT_EQ(line["bytes"], jsonFs.bytes(c.expectedPath).size());
    EXPECT_EQ(line.value("glyphsChanged", -1), c.expectedGlyphsChanged.value_or(-1));
    // --json changes what is printed, never what is written.
    EXPECT_EQ(jsonFs.names(), textFs.names());
    EXPECT_EQ(jsonFs.bytes(c.expectedPath), textFs.bytes(c.expectedPath));
  }
}

TEST(PrintWritten, AFailedWriteGivesNoJsonLine) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", TargetFixture::typical().build());
  fs.put("T.new", {'o', 'l', 'd'});
  fs.setReadOnly("T.new", true);
  const auto run = testing::runCommand(addRebuildCommand, fs, {"rebuild", "--json", "T.DAT"});
  EXPECT_EQ(run.status, EACCES);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("fontblock-tool: File error 13 (Permission denied) at ", 0), 0u)
      << run.err;
}

// The files `fs` holds besides `target`.
std::vector<std::string> othersThan(const testkit::MemoryFileSystem& fs,
                                    const std::string& target) {
  std::vector<std::string> names = fs.names();
  std::erase(names, target);
  return names;
}

TEST(WriteRebuilt, WithoutOutItWritesTheFileTheEditorsF2Writes) {
  const std::vector<uint8_t> bytes = TargetFixture::typical().build();
  auto events = hosts::parseScript("key F2\nkey Esc\nexpect-exit 0\n");
  ASSERT_TRUE(events.ok());
  for (const std::string target :
       {"FONTS.DAT", "dir.v2/FONTS.DAT", "FONTS", ".fonts.dat", "C:\\V1.0\\FONTS.DAT"}) {
    SCOPED_TRACE(target);
    testkit::MemoryFileSystem byEditor, byTool;
    byEditor.put(target, bytes);
    byTool.put(target, bytes);
    hosts::ScriptHost editor(
        byEditor, *events, [](std::string_view) {}, [](std::string_view) {});
    ASSERT_EQ(editor.run({"fontblock", target}), 0);
    const std::vector<std::string> written = othersThan(byEditor, target);
    ASSERT_EQ(written.size(), 1u);
    const auto run = testing::runCommand(addGlyphCommand, byTool,
                                         {"glyph", target, "--font", "0", "remove", "0x41"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, written.front() + "\n");
    EXPECT_EQ(othersThan(byTool, target), written);
    EXPECT_EQ(byTool.bytes(target), bytes);
  }
}

// A font name's control bytes are escaped in the JSON as in the text: those below 0x20
// by the JSON library, DEL and the C1 controls (a CSI, 0x9B, among them) too; the other
// Latin-1 bytes stay characters, and the JSON reads back to the name.
TEST(JsonText, EscapesDelAndC1ControlsInNames) {
  TargetFixture fx = TargetFixture::typical();
  fx.fonts[0].name = std::string("a\x1b\x7f\x9b\x80\x9f\xa0\xe9z");
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", fx.build());
  fs.put("U.DAT", TargetFixture::typical().build());
  const std::string expectedName = "a\\u001b\\u007f\\u009b\\u0080\\u009f\xc2\xa0\xc3\xa9z";
  const std::vector<std::vector<std::string>> runs = {{"info", "--json", "T.DAT"},
                                                      {"diff", "--json", "T.DAT", "U.DAT"}};
  for (const auto& args : runs) {
    SCOPED_TRACE(args[0]);
    const auto run =
        testing::runCommand(args[0] == "info" ? addInfoCommand : addDiffCommand, fs, args);
    EXPECT_NE(run.out.find("\"" + expectedName + "       \""), std::string::npos) << run.out;
    for (const char* raw : {"\x7f", "\xc2\x9b", "\xc2\x80", "\xc2\x9f"})
      EXPECT_EQ(run.out.find(raw), std::string::npos) << args[0];
    const auto parsed = nlohmann::json::parse(run.out);
    const auto& font = parsed["fonts"][0];
    const std::string name = args[0] == "info" ? font["name"] : font["name"]["a"];
    EXPECT_EQ(name, "a\x1b\x7f\xc2\x9b\xc2\x80\xc2\x9f\xc2\xa0\xc3\xa9z       ");
  }
  EXPECT_EQ(jsonText(nlohmann::ordered_json("\x7f")), "\"\\u007f\"");
}

}  // namespace
}  // namespace tools
