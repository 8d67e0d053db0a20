// Every file operation the program makes can fail: the in-memory files make the Nth
// operation fail, for every N of a run that starts up, rebuilds (F2), saves the dump
// (Shift+F2), loads it (Shift+F3) and reloads the target (F3). Each failure must end
// the program with the failure's code and a report naming its place, leave the target
// as it was and leave no output created or replaced by the step that failed, nor any
// temporary file.
#include <gtest/gtest.h>

#include <cerrno>

#include "codec/test_block_writer.h"
#include "hosts/script/script_host.h"
#include "testkit/memory_file_system.h"

namespace hosts {
namespace {

using codec::testing::TargetFixture;

constexpr const char* kScript = "key F2\nkey Shift+F2\nkey Shift+F3\nkey F3\nkey Esc\n";
const std::vector<uint8_t> kOldRebuilt = {0xAB, 0xAB};
const std::vector<uint8_t> kOldDump = {0xCD};

// The steps of the script, in order, named as the report names their place.
enum Step { kLocate, kLoad, kRebuild, kSaveDump, kLoadDump, kReload };
const char* const kPlaces[] = {"locateFontBlock", "loadFonts", "writeRebuiltFile",
                               "saveDump",        "loadDump",  "loadFonts"};

struct Played {
  int status;
  std::string out, err;
};

Played play(testkit::MemoryFileSystem& fs) {
  auto events = parseScript(kScript);
  Played r{};
  ScriptHost host(
      fs, *events, [&](std::string_view s) { r.out += s; },
      [&](std::string_view s) { r.err += s; });
  host.run({"fontblock", "T.DAT"});
  r.status = host.programStatus();  // the script's unused keys do not matter here
  return r;
}

void putFiles(testkit::MemoryFileSystem& fs, const std::vector<uint8_t>& target) {
  fs.put("T.DAT", target);
  fs.put("T.new", kOldRebuilt);
  fs.put("T.ppm", kOldDump);
}

// The step of each operation of a run, from its log: the target is opened by start-up's
// search, its load, the rebuild and the reload; the dump is created and then opened.
std::vector<Step> stepsOf(const std::vector<std::string>& log) {
  std::vector<Step> steps;
  int targetOpens = 0;
  Step step = kLocate;
  for (const std::string& entry : log) {
    if (entry == "open T.DAT") {
      constexpr Step kByOpen[] = {kLocate, kLoad, kRebuild, kReload};
      step = kByOpen[std::min(targetOpens++, 3)];
    } else if (entry.rfind("createTemporary T.ppm", 0) == 0) {
      step = kSaveDump;
    } else if (entry == "open T.ppm") {
      step = kLoadDump;
    }
    steps.push_back(step);
  }
  return steps;
}

TEST(FaultInjection, EveryOperationFailsCleanly) {
  TargetFixture t = TargetFixture::typical();
  t.headerGaps = {40, 8};
  const std::vector<uint8_t> target = t.build();

  testkit::MemoryFileSystem clean;
  putFiles(clean, target);
  const int64_t setUp = clean.operationCount();
  clean.clearLog();
  ASSERT_EQ(play(clean).status, 0);
  const std::vector<std::string> log = clean.log();
  const std::vector<Step> steps = stepsOf(log);
  const std::vector<uint8_t> rebuilt = clean.bytes("T.new"), dump = clean.bytes("T.ppm");
  ASSERT_NE(rebuilt, kOldRebuilt);
  ASSERT_NE(dump, kOldDump);
  ASSERT_EQ(steps.back(), kReload);

  for (size_t i = 0; i < log.size(); ++i) {
    const bool transfer = log[i].rfind("read ", 0) == 0 || log[i].rfind("write ", 0) == 0;
    for (bool shortCount : {false, true}) {
      if (shortCount && !transfer) continue;
      SCOPED_TRACE("operation " + std::to_string(i + 1) + " (" + log[i] + ")" +
                   (shortCount ? " short" : ""));
      testkit::MemoryFileSystem fs;
      putFiles(fs, target);
      const int64_t n = setUp + static_cast<int64_t>(i) + 1;
      if (shortCount) {
        fs.shortenOperation(n);
      } else {
        fs.failOperation(n, EIO);
      }
      Played r = play(fs);

      const Step step = steps[i];
      if (i == 0) {  // the first open of the target: start-up's message instead of a report
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("File doesn't exist:T.DAT\r\n", 0), 0u) << r.err;
      } else {
        const int code = !shortCount ? EIO : log[i][0] == 'r' ? io::kShortRead : io::kShortWrite;
        EXPECT_EQ(r.status, code) << r.out << r.err;
        EXPECT_EQ(r.out.rfind("File error " + std::to_string(code) + " at " + kPlaces[step], 0), 0u)
            << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
      }
      EXPECT_EQ(fs.bytes("T.DAT"), target);
      EXPECT_EQ(fs.bytes("T.new"), step <= kRebuild ? kOldRebuilt : rebuilt);
      EXPECT_EQ(fs.bytes("T.ppm"), step <= kSaveDump ? kOldDump : dump);
      EXPECT_EQ(fs.names(), (std::vector<std::string>{"T.DAT", "T.new", "T.ppm"}));
    }
  }
}

}  // namespace
}  // namespace hosts
