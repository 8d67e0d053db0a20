#include "io/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "io/derived_name.h"
#include "io/signals.h"
#include "io/replacing_file.h"

namespace io {
namespace {

TEST(DerivedName, CutsAtFirstDotAnywhere) {
  struct Case {
    const char* target;
    const char* expected;
  } cases[] = {
      {"FONTS.DAT", "FONTS.ppm"},
      {"C:\\DATA\\GAME.FNT", "C:\\DATA\\GAME.ppm"},
      {"C:\\V1.0\\FONTS.DAT", "C:\\V1.ppm"},
      {"FONTS", "ppm"},
      {"..\\FONTS.DAT", ".ppm"},
      {"a.b.c", "a.ppm"},
  };
  for (const Case& c : cases) EXPECT_EQ(derivedName(c.target, "ppm"), c.expected) << c.target;
}

class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("fontblock-files-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const char* name) { return (dir_ / name).string(); }
  std::filesystem::path dir_;
  PosixFileSystem fs_;
};

TEST_F(PosixFiles, MissingFileIsCodeTwo) {
  auto r = fs_.openExisting(path("missing"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().code(), 2);
}

TEST_F(PosixFiles, ShortReadIsCode100AndCopyMatchesBytes) {
  auto out = fs_.create(path("a"));
  ASSERT_TRUE(out.ok());
  std::vector<uint8_t> data(100000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE((*out)->write(data).ok());
  ASSERT_TRUE((*out)->close().ok());

  auto in = fs_.openExisting(path("a"));
  ASSERT_TRUE(in.ok());
  EXPECT_EQ((*in)->size().value(), 100000);
  auto copy = fs_.create(path("b"));
  std::vector<uint8_t> buffer(4096);
  ASSERT_TRUE((*in)->seek(10).ok());
  ASSERT_TRUE((*in)->copyTo(**copy, 99990, buffer).ok());
  ASSERT_TRUE((*copy)->close().ok());
  std::vector<uint8_t> one(1);
  EXPECT_EQ((*in)->read(one).code(), kShortRead);

  auto back = fs_.openExisting(path("b"));
  std::vector<uint8_t> got(99990);
  ASSERT_TRUE((*back)->read(got).ok());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + 10));
  EXPECT_TRUE(fs_.sameFile(path("a"), (dir_ / "." / "a").string()));
  EXPECT_FALSE(fs_.sameFile(path("a"), path("b")));
  EXPECT_FALSE(fs_.sameFile(path("a"), path("missing")));
}

}  // namespace
}  // namespace io

namespace io {
namespace {

std::vector<std::string> listDir(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PosixFiles, TemporaryFileReplacesOnlyWhenCommitted) {
  {
    auto old = fs_.create(path("out"));
    ASSERT_TRUE((*old)->write(std::vector<uint8_t>{1, 2, 3}).ok());
    ASSERT_TRUE((*old)->close().ok());
  }
  ASSERT_EQ(::chmod(path("out").c_str(), 0640), 0);

  // Abandoned (here by the destructor): the old file stays, nothing else is left.
  {
    auto r = ReplacingFile::begin(fs_, path("out"));
    ASSERT_TRUE(r.ok()) << r.status().report();
    EXPECT_EQ(r->temporaryName().rfind(path("out") + ".~fb", 0), 0u) << r->temporaryName();
    ASSERT_TRUE(r->file().write(std::vector<uint8_t>(10, 9)).ok());
    EXPECT_EQ(listDir(dir_).size(), 2u);
  }
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"out"});
  EXPECT_EQ(std::filesystem::file_size(path("out")), 3u);

  // Committed: the new bytes under the old name, with the old permission bits.
  auto r = ReplacingFile::begin(fs_, path("out"));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->file().write(std::vector<uint8_t>(10, 9)).ok());
  ASSERT_TRUE(r->finish().ok());
  ASSERT_TRUE(r->commit().ok());
  EXPECT_EQ(listDir(dir_), std::vector<std::string>{"out"});
  EXPECT_EQ(std::filesystem::file_size(path("out")), 10u);
  struct stat st;
  ASSERT_EQ(::stat(path("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_TRUE(fs_.remove(path("out")).ok());
  EXPECT_EQ(fs_.remove(path("out")).code(), ENOENT);
  EXPECT_EQ(fs_.rename(path("none"), path("out")).code(), ENOENT);
}

TEST_F(PosixFiles, TemporaryNamesNeverTakeAnExistingFile) {
  // Files that look like temporaries of this process are someone else's: skipped.
  for (int i = 1; i <= 3; ++i) {
    auto f = fs_.create(path("x") + ".~fb" + std::to_string(::getpid()) + "-" + std::to_string(i));
    ASSERT_TRUE(f.ok());
  }
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    auto t = fs_.createTemporary(path("x"));
    ASSERT_TRUE(t.ok());
    names.push_back(t->name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(listDir(dir_).size(), 6u);
  for (const std::string& n : names) EXPECT_TRUE(fs_.remove(n).ok());
}

// A signal while a temporary file exists removes it and ends the process with 255.
TEST_F(PosixFiles, InterruptSignalRemovesTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      endOnInterruptSignals();
      auto r = ReplacingFile::begin(fs_, path("final"));
      if (!r.ok() || !r->file().write(std::vector<uint8_t>(100, 1)).ok()) ::_exit(1);
      ::raise(sig);
      ::_exit(2);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(listDir(dir_), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace io
