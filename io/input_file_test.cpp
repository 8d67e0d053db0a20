#include "io/input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "testkit/memory_file_system.h"
#include "testkit/test_directory.h"

namespace io {
namespace {

using InputFiles = testkit::TestDirectory;

TEST(ReadInput, RefusesAFileLargerThanItsBoundUnreadAndNamesOtherFailures) {
  testkit::MemoryFileSystem fs;
  fs.put("font.bdf", {'S', 'T', 'A', 'R', 'T'});
  fs.putSparse("huge.bdf", {}, (int64_t{1} << 30) + 1);
  fs.put("locked.bdf", {});
  fs.setReadOnly("locked.bdf", true);
  struct Case {
    const char* name;
    int64_t maxBytes;
    std::string expected;  // the bytes, or the refusal's text
    bool refused;
  };
  const Case cases[] = {
      {"font.bdf", 5, "START", false},
      {"font.bdf", 4, "Cannot read font.bdf: 5 bytes, more than 0 MiB", true},
      {"huge.bdf", int64_t{64} << 20, "Cannot read huge.bdf: 1073741825 bytes, more than 64 MiB",
       true},
      {"missing.bdf", 100, "File doesn't exist:missing.bdf", true},
      {"locked.bdf", 100, "Cannot open locked.bdf: Permission denied", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.clearLog();
    auto r = readInput(fs, c.name, c.maxBytes);
    if (!c.refused) {
      ASSERT_TRUE(r.ok()) << r.status().report();
      EXPECT_EQ(*r, c.expected);
      continue;
    }
    ASSERT_TRUE(r.status().isRefused()) << r.status().report();
    EXPECT_EQ(r.status().text(), c.expected);
    for (const std::string& op : fs.log()) EXPECT_NE(op.rfind("read", 0), 0u) << op;
  }
  // A read that fails is a file error with the file as its place.
  fs.clearLog();
  fs.failOperation(fs.operationCount() + 3, EIO);  // open, size, read
  auto failed = readInput(fs, "font.bdf", 5);
  EXPECT_TRUE(failed.status().isFileError());
  EXPECT_EQ(failed.status().code(), EIO);
  EXPECT_EQ(failed.status().text(), "read font.bdf");
}

// A stream is a regular file, a FIFO (waiting for its writer, as a read would) or a
// terminal; a directory and other devices are refused in the target's words, at once.
TEST_F(InputFiles, OpensAStreamOfAFileOrAFifoOnly) {
  { std::ofstream(path("script")) << "key A\nkey B"; }
  std::filesystem::create_directory(path("dir"));
  struct Case {
    std::string name;
    std::string expected;
  } refusals[] = {
      {path("missing"), "File doesn't exist:" + path("missing")},
      {path("dir"), "Cannot open " + path("dir") + ": Is a directory"},
      {"/dev/zero", "Cannot open /dev/zero: Not a regular file"},
      {path("script") + "/x", "Cannot open " + path("script") + "/x: Not a directory"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    auto r = openInputStream(c.name);
    ASSERT_TRUE(r.status().isRefused());
    EXPECT_EQ(r.status().text(), c.expected);
  }
  auto file = openInputStream(path("script"));
  ASSERT_TRUE(file.ok()) << file.status().report();
  std::string all((std::istreambuf_iterator<char>(**file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "key A\nkey B");

  // The writer comes after the open has begun; the stream then reads up to its end.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0666), 0);
  auto opening = std::async(std::launch::async, [&] { return openInputStream(path("fifo")); });
  const int writer = ::open(path("fifo").c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "key C\n", 6), 6);
  ASSERT_EQ(::close(writer), 0);
  auto fifo = opening.get();
  ASSERT_TRUE(fifo.ok()) << fifo.status().report();
  std::string piped((std::istreambuf_iterator<char>(**fifo)), std::istreambuf_iterator<char>());
  EXPECT_EQ(piped, "key C\n");
}

}  // namespace
}  // namespace io
