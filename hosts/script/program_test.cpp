// The whole program on the headless host: start-up, the menu's keys, the files they
// write, refusals and failed file operations shown as notices, shutdown and every exit
// status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "charset/builtin_charset.h"
#include "codec/load.h"
#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "hosts/picture/display_image.h"
#include "hosts/script/script_host.h"
#include "testkit/memory_file_system.h"
#include "testkit/picture_text.h"
#include "testkit/target_fixture.h"

namespace hosts {
namespace {

using testkit::TargetFixture;

struct Outcome {
  int status;
  std::string out, err;
  std::string screenText;
  uint8_t mode;
  pc::Palette palette;
  std::vector<uint8_t> picture;
};

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_ = TargetFixture::typical();
    target_ = fixture_.build();
    fs_.put("T.DAT", target_);
  }

  Outcome play(const std::string& script,
               const std::vector<std::string>& args = {"fontblock", "T.DAT"}) {
    auto events = parseScript(script);
    EXPECT_TRUE(events.ok()) << events.status().report();
    Outcome r{};
    ScriptHost host(
        fs_, *events, [&](std::string_view s) { r.out += s; },
        [&](std::string_view s) { r.err += s; });
    r.status = host.run(args);
    r.screenText = host.console().screenText();
    r.mode = host.video().mode();
    r.palette = host.video().palette();
    auto m = host.video().memory13();
    r.picture.assign(m.begin(), m.end());
    return r;
  }

  // What the codec writes for the unedited target, as a reference.
  std::vector<uint8_t> referenceRebuild() {
    testkit::MemoryFileSystem fs;
    fs.put("R.DAT", target_);
    auto file = fs.openExisting("R.DAT");
    std::vector<uint8_t> frame(64000);
    fontstore::FontTable fonts;
    fontstore::RunTableTrailer trailer{};
    auto pos = codec::locateFontBlock(std::move(*file), "R.DAT", frame, trailer);
    fontstore::allocateGlyphArrays(fonts);
    EXPECT_TRUE(codec::loadFonts(fs, "R.DAT", pos->blockStart, fonts, trailer).ok());
    // The dump first: a rebuild assigns every glyph's row offset.
    EXPECT_TRUE(dumpfile::saveDump(fs, "R.DAT", "R.ppm", fonts, trailer).ok());
    referenceDump_ = fs.bytes("R.ppm");
    EXPECT_TRUE(codec::writeRebuiltFile(fs, "R.DAT", "R.new", *pos, fonts, trailer, frame).ok());
    return fs.exists("R.new") ? fs.bytes("R.new") : std::vector<uint8_t>{};
  }

  TargetFixture fixture_;
  std::vector<uint8_t> target_;
  std::vector<uint8_t> referenceDump_;
  testkit::MemoryFileSystem fs_;
};

TEST_F(Program, StartUpMessagesAndExitStatuses) {
  const std::string longName(300, 'n');
  fs_.put(longName.substr(0, 255), target_);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    int status;
    std::string console;  // the console's text
  } cases[] = {
      {"no parameter", {"fontblock"}, "", 1, "Parameter is missing\r\n"},
      {"missing file, name as typed",
       {"fontblock", "dir/NO SUCH.DAT"},
       "",
       1,
       "File doesn't exist:dir/NO SUCH.DAT\r\n"},
      {"extra parameters ignored", {"fontblock", "T.DAT", "x", "y"}, "key Esc\n", 0, ""},
      {"name cut at 255", {"fontblock", longName}, "key Esc\n", 0, ""},
      {"escape", {"fontblock", "T.DAT"}, "key Esc\n", 0, ""},
      {"ctrl+break", {"fontblock", "T.DAT"}, "key F1\nbreak\n", 255, "^C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r = play(c.script, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.console);
    if (c.status != 255) {
      // Shown on a cleared text screen, from its top left corner.
      EXPECT_EQ(r.mode, pc::kTextMode);
      EXPECT_EQ(r.screenText,
                c.console.empty() ? "" : c.console.substr(0, c.console.size() - 2) + "\n");
    }
  }
}

// Only a missing target is said not to exist; any other reason the open fails is named.
TEST_F(Program, TargetThatCannotBeOpenedIsNamedWithTheReason) {
  fs_.put("LOCKED.DAT", target_);
  fs_.setReadOnly("LOCKED.DAT", true);  // opens fail with the permission code
  struct Case {
    const char* name;
    const char* target;
    int openFault;  // the code the first open fails with; 0: none injected
    std::string console;
  } cases[] = {
      {"missing", "NO.DAT", 0, "File doesn't exist:NO.DAT\r\n"},
      {"no permission", "LOCKED.DAT", 0, "Cannot open LOCKED.DAT: Permission denied\r\n"},
      {"a directory", "T.DAT", EISDIR, "Cannot open T.DAT: Is a directory\r\n"},
      {"not a regular file", "T.DAT", io::kNotRegularFile,
       "Cannot open T.DAT: Not a regular file\r\n"},
      {"missing in a path", "T.DAT", ENOENT, "File doesn't exist:T.DAT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.openFault != 0) fs_.failOperation(fs_.operationCount() + 1, c.openFault);
    Outcome r = play("", {"fontblock", c.target});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.console);
    EXPECT_EQ(r.mode, pc::kTextMode);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Program, MissingTargetMessageIsCutAt255) {
  const std::string name(300, 'm');
  Outcome r = play("", {"fontblock", name});
  EXPECT_EQ(r.status, 1);
  // "File doesn't exist:" (19) and the name cut to 255, the whole cut to 255 again.
  EXPECT_NE(r.err.find("File doesn't exist:" + name.substr(0, 255 - 19) + "\r\n"),
            std::string::npos);
}

TEST_F(Program, BrokenTargetEndsWithMessage) {
  fs_.put("BAD.DAT", std::vector<uint8_t>(5000, 0x42));
  Outcome r = play("", {"fontblock", "BAD.DAT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screenText.find("BAD.DAT"), std::string::npos) << r.screenText;
}

TEST_F(Program, MenuPictureAndPalette) {
  // Stop the script while the menu waits, to see the menu.
  Outcome menu = play("");
  EXPECT_EQ(menu.status, kScriptRanOut);
  EXPECT_EQ(menu.mode, pc::kGraphicsMode);
  EXPECT_EQ(menu.palette[0], (pc::PaletteEntry{15, 20, 15}));
  EXPECT_EQ(menu.palette[1], (pc::PaletteEntry{0, 0, 0}));
  EXPECT_EQ(menu.palette[2], (pc::PaletteEntry{0, 42, 0}));
  // Label pixels are colour 2, on rows 20.., 52.., ... 180..; nothing else is drawn.
  for (int i = 0; i < 6; ++i) {
    int y0 = 20 + 32 * i, set = 0;
    for (int y = y0; y < y0 + 16; ++y) {
      for (int x = 20; x < 20 + 8 * 22; ++x)
        set += menu.picture[static_cast<size_t>(320 * y + x)] == 2;
    }
    EXPECT_GT(set, 20) << "label " << i;
  }
  size_t other = 0;
  for (uint8_t p : menu.picture) other += p != 0 && p != 2;
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(menu.picture[320 * 10 + 100], 0);  // between the labels
}

TEST_F(Program, MenuKeysWriteWhatTheCodecWrites) {
  const std::vector<uint8_t> rebuilt = referenceRebuild();
  ASSERT_FALSE(rebuilt.empty());
  struct Case {
    const char* name;
    std::string keys;
    const char* file;  // written by the key, or null
  } cases[] = {
      {"F2 rebuilds", "key F2\n", "T.new"},          {"< rebuilds", "key <\n", "T.new"},
      {"Shift+F2 dumps", "key Shift+F2\n", "T.ppm"}, {"U dumps", "key U\n", "T.ppm"},
      {"u does nothing", "key u\n", nullptr},        {"F1 does nothing", "key F1\n", nullptr},
      {"arrow does nothing", "key Left\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Left by the case before, or not there (then the remove fails, which is fine).
    (void)fs_.remove("T.new");
    (void)fs_.remove("T.ppm");
    Outcome r = play(c.keys + "key Esc\n");
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(fs_.exists("T.new"), c.file && std::string(c.file) == "T.new");
    EXPECT_EQ(fs_.exists("T.ppm"), c.file && std::string(c.file) == "T.ppm");
    if (fs_.exists("T.new")) {
      EXPECT_EQ(fs_.bytes("T.new"), rebuilt);
    }
    if (fs_.exists("T.ppm")) {
      EXPECT_EQ(fs_.bytes("T.ppm"), referenceDump_);
    }
    EXPECT_EQ(fs_.bytes("T.DAT"), target_);
  }
}

TEST_F(Program, LoadingDumpAndReloadingTarget) {
  // A dump whose font 0 name starts with 'Z': what 'U' saves afterwards shows which store
  // the program holds.
  referenceRebuild();
  std::vector<uint8_t> dump = referenceDump_;
  dump[1] = 'Z';
  fs_.put("T.ppm", dump);
  struct Case {
    const char* name;
    std::string keys;
    char expected;
  } cases[] = {
      {"Shift+F3 loads the dump", "key Shift+F3\n", 'Z'},
      {"V loads the dump", "key V\n", 'Z'},
      {"v does nothing", "key v\n", 'A'},
      {"F3 reloads the target over it", "key V\nkey F3\n", 'A'},
      {"= reloads like F3", "key V\nkey =\n", 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_.put("T.ppm", dump);
    Outcome r = play(c.keys + "key U\nkey Esc\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(fs_.bytes("T.ppm")[1], c.expected);
  }
}

TEST_F(Program, RefusalsShowNoticeAndLoseNothing) {
  // The rebuilt file's name would be the target itself.
  fs_.put("x.new", target_);
  Outcome r = play("key F2\nkey Space\nkey Esc\n", {"fontblock", "x.new"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(fs_.bytes("x.new"), target_);

  // A notice waits for a key with its text on screen: stop the script there.
  Outcome waiting = play("key F2\n", {"fontblock", "x.new"});
  EXPECT_EQ(waiting.status, kScriptRanOut);
  size_t ink = 0;
  for (uint8_t p : waiting.picture) ink += p == 2;
  EXPECT_GT(ink, 100u);

  // A dump with a name length above 16 is refused before the store is touched.
  referenceRebuild();
  std::vector<uint8_t> dump = referenceDump_;
  dump[0] = 17;
  dump[1] = 'Z';
  fs_.put("T.ppm", dump);
  Outcome bad = play("key V\nkey Space\nkey U\nkey Esc\n");
  EXPECT_EQ(bad.status, 0);
  EXPECT_EQ(fs_.bytes("T.ppm"), referenceDump_);
}

// A file failure in a menu action is a notice: the report the program would print and
// the code in words; one key (both bytes of an extended one) returns to the menu, which
// goes on with the store as it was. Ctrl+Break at the notice still ends with 255.
TEST_F(Program, FileFailureInMenuIsNoticeAndMenuGoesOn) {
  referenceRebuild();
  Outcome waiting = play("key V\n");  // no dump file
  EXPECT_EQ(waiting.status, kScriptRanOut);
  EXPECT_EQ(waiting.out, "");
  EXPECT_EQ(waiting.mode, pc::kGraphicsMode);
  EXPECT_EQ(testkit::pictureText(waiting.picture, charset::builtinCharset(), 2, 20, 3),
            (std::vector<std::string>{"File error 2 at loadDump: open T.ppm",
                                      "No such file or directory", ""}));
  EXPECT_EQ(testkit::pictureText(waiting.picture, charset::builtinCharset(), 2, 180, 1),
            std::vector<std::string>{"Press any key"});

  // Past the notice, Shift+F2 saves the store as loaded; F2 at the notice is one key.
  Outcome past = play("key V\nkey F2\nkey U\nkey Esc\n");
  EXPECT_EQ(past.status, 0) << past.out;
  EXPECT_EQ(past.out, "");
  EXPECT_FALSE(fs_.exists("T.new"));
  EXPECT_EQ(fs_.bytes("T.ppm"), referenceDump_);

  (void)fs_.remove("T.ppm");
  EXPECT_EQ(play("key V\nbreak\n").status, 255);
  EXPECT_EQ(play("key V\nkey Esc\n").status, kScriptRanOut);  // Esc only leaves the notice
}

// On the real disk: F2 where the rebuilt file's name is a directory fails at the rename
// with the system's code; the notice says so, and nothing is left beside the target.
TEST(ProgramOnDisk, RebuildOverDirectoryIsNotice) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fontblock-program-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "T.new");
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(dir);  // short names, so the notice wraps at spaces
  {
    const std::vector<uint8_t> bytes = TargetFixture::typical().build();
    auto out = io::PosixFileSystem().create("T.DAT");
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE((*out)->write(bytes).ok());
    ASSERT_TRUE((*out)->close().ok());
  }
  io::PosixFileSystem files;
  auto events = parseScript("key F2\n");
  ASSERT_TRUE(events.ok());
  std::string out;
  ScriptHost host(
      files, *events, [&](std::string_view s) { out += s; }, [](std::string_view) {});
  EXPECT_EQ(host.run({"fontblock", "T.DAT"}), kScriptRanOut);
  const std::string notice = testkit::joinedText(
      testkit::pictureText(host.video().memory13(), charset::builtinCharset(), 2, 20, 8));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  std::filesystem::current_path(started);
  std::filesystem::remove_all(dir);

  EXPECT_EQ(notice.rfind("File error 21 at writeRebuiltFile: rename ", 0), 0u) << notice;
  EXPECT_TRUE(notice.ends_with(" to T.new Is a directory")) << notice;
  EXPECT_EQ(out, "");
  EXPECT_EQ(names, (std::vector<std::string>{"T.DAT", "T.new"}));
}

// The mouse driver's reset at start-up keeps a pointer the host has placed: held over
// the glyph editor's top left cell from before the start, it paints there at once.
TEST_F(Program, PointerPlacedBeforeStartUpOutlastsTheMouseReset) {
  referenceRebuild();
  for (bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "placed and held" : "not placed");
    (void)fs_.remove("T.ppm");  // absent on the first pass
    auto events = parseScript("key >\nmouse 40 84\nkey Esc\nkey U\nkey Esc\n");
    ASSERT_TRUE(events.ok());
    std::string err;
    ScriptHost host(
        fs_, *events, [](std::string_view) {}, [&](std::string_view s) { err += s; });
    if (placed) host.mouse().setState(40, 84, pc::kLeftButton);
    EXPECT_EQ(host.run({"fontblock", "T.DAT"}), 0) << err;
    ASSERT_TRUE(fs_.exists("T.ppm"));
    EXPECT_EQ(fs_.bytes("T.ppm") != referenceDump_, placed);
  }
}

TEST_F(Program, ScriptExpectations) {
  struct Case {
    const char* name;
    std::string script;
    int status;
  } cases[] = {
      {"met", "key Esc\nexpect-exit 0\n", 0},
      {"wrong status", "key Esc\nexpect-exit 1\n", kExpectationFailed},
      {"still running", "key F1\nexpect-exit 0\n", kExpectationFailed},
      {"events after the end", "key Esc\nkey F1\n", kExpectationFailed},
      {"ran out", "key F1\n", kScriptRanOut},
      {"snap over the target", "snap T.DAT\nkey Esc\n", kExpectationFailed},
      {"snap over the target, by another name", "snap ./T.DAT\nkey Esc\n", kExpectationFailed},
      {"snap over the target after the end", "key Esc\nsnap T.DAT\n", kExpectationFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r = play(c.script);
    EXPECT_EQ(r.status, c.status);
    if (std::string(c.name).find("snap") != std::string::npos) {
      EXPECT_NE(r.err.find("would replace the target file; not written"), std::string::npos)
          << r.err;
    }
    EXPECT_EQ(fs_.bytes("T.DAT"), target_);
  }
}

// The file the script is read from is no more a snap's than the target is: refused by
// any name for it, before or after the program's end, and left as it was.
TEST_F(Program, ASnapOverTheScriptIsRefused) {
  const std::vector<uint8_t> script = {'s', 'c', 'r', 'i', 'p', 't'};
  struct Case {
    std::string script;
    std::string expectedErr;
  } cases[] = {
      {"snap S.TXT\nkey Esc\n",
       "play: line 1: The snap S.TXT denotes the script S.TXT itself; nothing written\n"},
      {"key Esc\nsnap ./S.TXT\n",
       "play: line 2: The snap ./S.TXT denotes the script S.TXT itself; nothing written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    fs_.put("S.TXT", script);
    auto events = parseScript(c.script);
    ASSERT_TRUE(events.ok());
    std::string err;
    ScriptHost host(
        fs_, *events, [](std::string_view) {}, [&](std::string_view s) { err += s; });
    host.setScriptFile("S.TXT");
    EXPECT_EQ(host.run({"fontblock", "T.DAT"}), kExpectationFailed);
    EXPECT_NE(err.find(c.expectedErr), std::string::npos) << err;
    EXPECT_TRUE(host.snapsWritten().empty());
    EXPECT_EQ(fs_.bytes("S.TXT"), script);
  }
}

}  // namespace
}  // namespace hosts
