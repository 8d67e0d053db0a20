// Every file operation the program makes can fail: the in-memory files make the Nth
// operation fail, or transfer only half its bytes, for every N of a run.
//
// At start-up a failure ends the program with the failure's code and a report naming
// its place (the first open of the target: a message and status 1). In the menu's
// actions (F2 rebuild, Shift+F2 dump save, Shift+F3 dump load, F3 reload) it is shown as
// a notice instead: the report and the code in words, the store exactly as before the
// action, the target as it was, no output created or replaced and no temporary file
// left; after one key the menu goes on, and trying again succeeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "charset/builtin_charset.h"
#include "dumpfile/dump_file.h"
#include "hosts/script/script_host.h"
#include "testkit/memory_file_system.h"
#include "testkit/picture_text.h"
#include "testkit/target_fixture.h"

namespace hosts {
namespace {

using testkit::TargetFixture;

const std::vector<uint8_t> kOldRebuilt = {0xAB, 0xAB};
const std::vector<uint8_t> kOldDump = {0xCD};
const std::vector<std::string> kAllFiles = {"T.DAT", "T.new", "T.ppm"};

struct Played {
  int status;
  std::string out, err;
  std::string notice;  // the text on the screen when the program stopped, as one line
};

Played play(testkit::MemoryFileSystem& fs, const std::string& script) {
  auto events = parseScript(script);
  EXPECT_TRUE(events.ok());
  Played r{};
  ScriptHost host(
      fs, *events, [&](std::string_view s) { r.out += s; },
      [&](std::string_view s) { r.err += s; });
  host.run({"fontblock", "T.DAT"});
  r.status = host.programStatus();
  r.notice = testkit::joinedText(
      testkit::pictureText(host.video().memory13(), charset::builtinCharset(), 2, 20, 8));
  return r;
}

std::vector<uint8_t> target() {
  TargetFixture t = TargetFixture::typical();
  t.headerGaps = {40, 8};
  return t.build();
}

// A dump whose store differs from the target's: font 0 is named "Z...".
std::vector<uint8_t> otherDump() {
  TargetFixture t = TargetFixture::typical();
  fontstore::FontTable fonts = t.expectedFonts();
  fonts[0].name.chars[0] = 'Z';
  return dumpfile::encodeDump(fonts, t.trailer);
}

bool isTransfer(const std::string& entry) {
  return entry.rfind("read ", 0) == 0 || entry.rfind("write ", 0) == 0;
}

// The code a fault gives: EIO, or for a shortened transfer the short-read or
// short-write code.
int faultCode(const std::string& entry, bool shortCount) {
  if (!shortCount) return EIO;
  return entry[0] == 'r' ? io::kShortRead : io::kShortWrite;
}

void inject(testkit::MemoryFileSystem& fs, int64_t n, bool shortCount) {
  if (shortCount) {
    fs.shortenOperation(n);
  } else {
    fs.failOperation(n, EIO);
  }
}

TEST(FaultInjection, StartUpFailureEndsWithCodeAndReport) {
  const std::vector<uint8_t> bytes = target();
  testkit::MemoryFileSystem clean;
  clean.put("T.DAT", bytes);
  ASSERT_EQ(play(clean, "").status, -1);  // the menu waits: start-up is over
  const std::vector<std::string> log = clean.log();

  for (size_t i = 0; i < log.size(); ++i) {
    for (bool shortCount : {false, true}) {
      if (shortCount && !isTransfer(log[i])) continue;
      SCOPED_TRACE("operation " + std::to_string(i + 1) + " (" + log[i] + ")" +
                   (shortCount ? " short" : ""));
      testkit::MemoryFileSystem fs;
      fs.put("T.DAT", bytes);
      inject(fs, static_cast<int64_t>(i) + 1, shortCount);
      Played r = play(fs, "");
      if (i == 0) {  // the first open of the target: a message, not a report
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Cannot open T.DAT: " + io::errorWords(EIO) + "\r\n");
      } else {
        const int code = faultCode(log[i], shortCount);
        // The target is opened by the search and then by the first load.
        const bool loading = std::count(log.begin() + 1, log.begin() + static_cast<long>(i) + 1,
                                        std::string("open T.DAT")) > 0;
        EXPECT_EQ(r.status, code) << r.out << r.err;
        EXPECT_EQ(r.out.rfind("File error " + std::to_string(code) + " at " +
                                  (loading ? "loadFonts" : "locateFontBlock"),
                              0),
                  0u)
            << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
      }
      EXPECT_EQ(fs.bytes("T.DAT"), bytes);
      EXPECT_EQ(fs.names(), std::vector<std::string>{"T.DAT"});
    }
  }
}

// One menu action, started after an edit in the glyph editor, so that the store differs
// from both the target and the dump on disk.
struct Action {
  const char* key;
  const char* place;  // where its report says it failed
};
constexpr Action kActions[] = {
    {"F2", "writeRebuiltFile"},
    {"Shift+F2", "saveDump"},
    {"Shift+F3", "loadDump"},
    {"F3", "loadFonts"},
};
constexpr const char* kEdit = "key F4\nmouse 64 100 left\nmouse 64 100\nkey Esc\n";

TEST(FaultInjection, MenuActionFailureKeepsStoreAndFiles) {
  const std::vector<uint8_t> bytes = target(), dump = otherDump();
  auto putFiles = [&](testkit::MemoryFileSystem& fs) {
    fs.put("T.DAT", bytes);
    fs.put("T.new", kOldRebuilt);
    fs.put("T.ppm", dump);
  };
  // The store before any action, as the dump file Shift+F2 writes of it.
  testkit::MemoryFileSystem before;
  putFiles(before);
  ASSERT_EQ(play(before, std::string(kEdit) + "key Shift+F2\nkey Esc\n").status, 0);
  const std::vector<uint8_t> storeBefore = before.bytes("T.ppm");
  ASSERT_NE(storeBefore, dump);

  for (const Action& a : kActions) {
    SCOPED_TRACE(a.key);
    const std::string key = std::string("key ") + a.key + "\n";
    // The action's operations: those after the edit, up to the menu's next wait.
    testkit::MemoryFileSystem edited;
    putFiles(edited);
    ASSERT_EQ(play(edited, kEdit).status, -1);
    const int64_t first = edited.operationCount() + 1;
    testkit::MemoryFileSystem clean;
    putFiles(clean);
    ASSERT_EQ(play(clean, kEdit + key).status, -1);
    const std::vector<std::string> log(clean.log().begin() + (first - 1), clean.log().end());
    ASSERT_FALSE(log.empty());
    // What trying again after the failure must give: the action done once.
    testkit::MemoryFileSystem once;
    putFiles(once);
    ASSERT_EQ(play(once, kEdit + key + "key Shift+F2\nkey Esc\n").status, 0);

    for (size_t i = 0; i < log.size(); ++i) {
      for (bool shortCount : {false, true}) {
        if (shortCount && !isTransfer(log[i])) continue;
        SCOPED_TRACE("operation " + std::to_string(i + 1) + " of the action (" + log[i] + ")" +
                     (shortCount ? " short" : ""));
        const int64_t n = first + static_cast<int64_t>(i);
        const int code = faultCode(log[i], shortCount);

        // The notice, waiting for its key.
        testkit::MemoryFileSystem shown;
        putFiles(shown);
        inject(shown, n, shortCount);
        Played notice = play(shown, kEdit + key);
        EXPECT_EQ(notice.status, -1) << notice.out << notice.err;
        EXPECT_EQ(notice.out, "");
        const std::string report = "File error " + std::to_string(code) + " at " + a.place;
        EXPECT_EQ(notice.notice.rfind(report, 0), 0u) << notice.notice;
        EXPECT_TRUE(notice.notice.ends_with(io::errorWords(code))) << notice.notice;
        EXPECT_EQ(shown.bytes("T.DAT"), bytes);
        EXPECT_EQ(shown.bytes("T.new"), kOldRebuilt);
        EXPECT_EQ(shown.bytes("T.ppm"), dump);
        EXPECT_EQ(shown.names(), kAllFiles);

        // A key returns to the menu, with the store as before: Shift+F2 saves it.
        testkit::MemoryFileSystem kept;
        putFiles(kept);
        inject(kept, n, shortCount);
        Played after = play(kept, kEdit + key + "key Space\nkey Shift+F2\nkey Esc\n");
        EXPECT_EQ(after.status, 0) << after.out << after.err;
        EXPECT_EQ(kept.bytes("T.ppm"), storeBefore);
        EXPECT_EQ(kept.bytes("T.new"), kOldRebuilt);
        EXPECT_EQ(kept.bytes("T.DAT"), bytes);
        EXPECT_EQ(kept.names(), kAllFiles);

        // Once the fault is gone, the same action succeeds.
        testkit::MemoryFileSystem again;
        putFiles(again);
        inject(again, n, shortCount);
        std::string retry = kEdit;
        retry += key + "key Space\n" + key + "key Shift+F2\nkey Esc\n";
        Played retried = play(again, retry);
        EXPECT_EQ(retried.status, 0) << retried.out << retried.err;
        for (const std::string& name : kAllFiles)
          EXPECT_EQ(again.bytes(name), once.bytes(name)) << name;
        EXPECT_EQ(again.names(), kAllFiles);
      }
    }
  }
}

}  // namespace
}  // namespace hosts
