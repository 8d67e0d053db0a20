#include "io/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "testkit/test_directory.h"

namespace io {
namespace {

using PosixFiles = testkit::TestDirectory;

TEST_F(PosixFiles, MissingFileIsCodeTwo) {
  auto r = fs_.openExisting(path("missing"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.status().code(), 2);
}

// Existing files are opened for reading only, and only regular files are: a directory
// is EISDIR, anything else (a FIFO, which would wait for a writer, a device) is
// kNotRegularFile, and neither open waits.
TEST_F(PosixFiles, OpensExistingRegularFilesForReadingOnly) {
  {
    auto out = fs_.create(path("ro"));
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE((*out)->write(std::vector<uint8_t>{5, 6}).ok());
    ASSERT_TRUE((*out)->close().ok());
  }
  // The mode alone would not stop a privileged user from writing. The EBADF below comes from the
  // read-only descriptor, so it holds for any user.
  ASSERT_EQ(::chmod(path("ro").c_str(), 0444), 0);
  auto ro = fs_.openExisting(path("ro"));
  ASSERT_TRUE(ro.ok()) << ro.status().report();
  std::vector<uint8_t> two(2);
  ASSERT_TRUE((*ro)->read(two).ok());
  EXPECT_EQ(two, (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ((*ro)->write(std::vector<uint8_t>{1}).code(), EBADF);  // not open for writing

  // No writer ever opens this FIFO, so an open without O_NONBLOCK would hang the test here instead
  // of failing it.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0666), 0);
  std::filesystem::create_directory(path("dir"));
  struct Case {
    std::string name;
    int code;
  } cases[] = {
      {path("dir"), EISDIR},
      {path("fifo"), kNotRegularFile},
      {"/dev/null", kNotRegularFile},
      {path("ro") + "/x", ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first three names do open and are refused by the file type that fstat gives; "ro/x"
    // fails in open itself, because "ro" is a file and not a directory.
    EXPECT_EQ(fs_.openExisting(c.name).status().code(), c.code);
  }
}

TEST_F(PosixFiles, ShortReadIsCode100AndCopyMatchesBytes) {
  auto out = fs_.create(path("a"));
  ASSERT_TRUE(out.ok());
  std::vector<uint8_t> data(100000);
  // Neighbouring bytes differ by 7, so a copy that started at the wrong offset shows, unless it is
  // off by a multiple of 256.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE((*out)->write(data).ok());
  ASSERT_TRUE((*out)->close().ok());

  auto in = fs_.openExisting(path("a"));
  ASSERT_TRUE(in.ok());
  EXPECT_EQ((*in)->size().value(), 100000);
  auto copy = fs_.create(path("b"));
  std::vector<uint8_t> buffer(4096);
  ASSERT_TRUE((*in)->seek(10).ok());
  // 10 + 99990 = 100000, so the copy ends exactly at the end of the source and the one-byte read
  // below finds nothing left. If the buffer loop does the work, it takes 25 pieces, the last of
  // 1686 bytes.
  ASSERT_TRUE((*in)->copyTo(**copy, 99990, buffer).ok());
  ASSERT_TRUE((*copy)->close().ok());
  std::vector<uint8_t> one(1);
  EXPECT_EQ((*in)->read(one).code(), kShortRead);

  auto back = fs_.openExisting(path("b"));
  std::vector<uint8_t> got(99990);
  ASSERT_TRUE((*back)->read(got).ok());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + 10));
  // The extra "." makes the two strings differ, so only comparing device and inode can find them
  // the same.
  EXPECT_TRUE(fs_.sameFile(path("a"), (dir_ / "." / "a").string()));
  EXPECT_FALSE(fs_.sameFile(path("a"), path("b")));
  EXPECT_FALSE(fs_.sameFile(path("a"), path("missing")));
}

TEST_F(PosixFiles, TemporaryNamesNeverTakeAnExistingFile) {
  // Files that look like temporaries of this process are someone else's: skipped.
  for (int i = 1; i <= 3; ++i) {
    auto f = fs_.create(path("x") + ".~fb" + std::to_string(::getpid()) + "-" + std::to_string(i));
    ASSERT_TRUE(f.ok());
  }
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    auto t = PosixFileSystem::createNamedTemporary(path("x"));
    ASSERT_TRUE(t.ok());
    names.push_back(t->name);
  }
  // std::unique drops only equal neighbours, hence the sort; returning end() means that no name
  // was given twice.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
  // Three files made above plus three temporaries: a temporary that reused an existing name would
  // leave fewer than six.
  EXPECT_EQ(listDir().size(), 6u);
  for (const std::string& n : names) EXPECT_TRUE(fs_.remove(n).ok());
}

// The kernel's copy goes in pieces that start on 64 KiB boundaries where both positions
// are as far from one, and in pieces of tens of MiB; a long one writes its 4 KiB-aligned
// middle past the page cache, by several threads; whatever the positions, the bytes land
// where a plain copy puts them and both positions end past them.
TEST_F(PosixFiles, CopyInPiecesMatchesBytesAtAnyPositions) {
  constexpr int64_t kMiB = 1024 * 1024;
  std::vector<uint8_t> data(static_cast<size_t>(34 * kMiB));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 16));
  {
    auto out = fs_.create(path("src"));
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE((*out)->write(data).ok());
    ASSERT_TRUE((*out)->close().ok());
  }
  struct Case {
    int64_t from, to, count;
  } cases[] = {
      {0, 0, 34 * kMiB},                      // aligned, past one piece
      {70000, 70000, 33 * kMiB},              // the same distance from a boundary
      {65530, 65530, 3},                      // ends before the boundary
      {65530, 65530, 70000},                  // reaches it and goes on
      {131072, 131072, 65536},                // on a boundary
      {10, 3, 33 * kMiB},                     // no common boundary
      {kMiB - 16, 2 * kMiB - 16, 32 * kMiB},  // the same distance, other blocks
      {20580, 20580, 4 * kMiB + 4095},        // just long enough to go past the cache
  };
  std::vector<uint8_t> buffer(4096);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + ", " +
                 std::to_string(c.count));
    auto in = fs_.openExisting(path("src"));
    auto out = fs_.create(path("dst"));
    ASSERT_TRUE(in.ok() && out.ok());
    const std::vector<uint8_t> lead(static_cast<size_t>(c.to), 0xA5);
    ASSERT_TRUE((*out)->write(lead).ok());
    ASSERT_TRUE((*in)->seek(c.from).ok());
    ASSERT_TRUE((*in)->copyTo(**out, c.count, buffer).ok());
    ASSERT_TRUE((*out)->write(std::vector<uint8_t>{0x5A}).ok());  // lands right behind
    std::vector<uint8_t> next(1);
    if (c.from + c.count < static_cast<int64_t>(data.size())) {
      ASSERT_TRUE((*in)->read(next).ok());
      EXPECT_EQ(next[0], data[static_cast<size_t>(c.from + c.count)]);
    }
    ASSERT_TRUE((*out)->close().ok());
    std::vector<uint8_t> want = lead;
    want.insert(want.end(), data.begin() + static_cast<std::ptrdiff_t>(c.from),
                data.begin() + static_cast<std::ptrdiff_t>(c.from + c.count));
    want.push_back(0x5A);
    auto back = fs_.openExisting(path("dst"));
    ASSERT_EQ((*back)->size().value(), static_cast<int64_t>(want.size()));
    std::vector<uint8_t> got(want.size());
    ASSERT_TRUE((*back)->read(got).ok());
    EXPECT_TRUE(got == want);
  }
}

// A copy past the page cache that runs into the end of the source is a short read, as
// the kernel's copy is.
TEST_F(PosixFiles, DirectCopyPastTheEndIsAShortRead) {
  constexpr int64_t kMiB = 1024 * 1024;
  {
    auto out = fs_.create(path("src"));
    ASSERT_TRUE(out.ok());
    ASSERT_TRUE((*out)->write(std::vector<uint8_t>(static_cast<size_t>(6 * kMiB), 7)).ok());
    ASSERT_TRUE((*out)->close().ok());
  }
  auto in = fs_.openExisting(path("src"));
  auto out = fs_.create(path("dst"));
  ASSERT_TRUE(in.ok() && out.ok());
  std::vector<uint8_t> buffer(4096);
  Status s = (*in)->copyTo(**out, 8 * kMiB, buffer);
  EXPECT_EQ(s.code(), kShortRead) << s.report();
}

// A clone holds the source's bytes; where the file system cannot clone, the target is
// left empty and the caller copies.
TEST_F(PosixFiles, CloneHoldsTheBytesOrIsRefused) {
  // 12295 bytes, not a whole number of pages, so a clone rounded to blocks would show in the size.
  const std::vector<uint8_t> data(3 * 4096 + 7, 0x3C);
  {
    auto out = fs_.create(path("src"));
    ASSERT_TRUE((*out)->write(data).ok());
    ASSERT_TRUE((*out)->close().ok());
  }
  auto in = fs_.openExisting(path("src"));
  auto out = fs_.create(path("dst"));
  auto cloned = (*in)->cloneTo(**out);
  ASSERT_TRUE(cloned.ok()) << cloned.status().report();
  // Both outcomes pass, since cloning depends on the file system that holds the test directory.
  EXPECT_EQ((*out)->size().value(), *cloned ? static_cast<int64_t>(data.size()) : 0);
  EXPECT_TRUE(cloneRefused(EOPNOTSUPP) && cloneRefused(EXDEV) && cloneRefused(ENOTTY));
  EXPECT_FALSE(cloneRefused(EIO) || cloneRefused(ENOSPC));
}

// Replacing a file keeps it open across the rename and lets go of it afterwards: once
// the file system object is gone, nothing holds any of the replaced files.
TEST_F(PosixFiles, ReplacedFilesAreLetGoOf) {
  // Linux appends " (deleted)" to the /proc/self/fd link of an open file that has no name left. A
  // link that cannot be read gives an empty string and is not counted.
  auto heldDeleted = [&] {
    int held = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      const std::string target = std::filesystem::read_symlink(e.path(), error).string();
      held += target.rfind(dir_.string(), 0) == 0 && target.ends_with(" (deleted)");
    }
    return held;
  };
  {
    // The inner scope matters: replaced files may be closed on another thread, so the count is
    // taken only after the destructor has run. Round 1 creates "out"; rounds 2 and 3 replace it.
    PosixFileSystem files;
    for (uint8_t round = 1; round <= 3; ++round) {
      auto t = files.createTemporary(path("out"));
      ASSERT_TRUE(t.ok());
      ASSERT_TRUE(t->file->write(std::vector<uint8_t>(100000, round)).ok());
      ASSERT_TRUE(t->file->close().ok());
      ASSERT_TRUE(files.rename(t->name, path("out")).ok());
      auto back = files.openExisting(path("out"));
      std::vector<uint8_t> first(1);
      ASSERT_TRUE((*back)->read(first).ok());
      EXPECT_EQ(first[0], round);
    }
  }
  EXPECT_EQ(heldDeleted(), 0);
  EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
}

// A file whose close fails when told to, and a file system that opens only such files.
class ClosingFile : public File {
 public:
  // `closed` belongs to the caller and must outlive the file, which is already destroyed when the
  // test looks at the flag.
  ClosingFile(int closeCode, bool* closed) : closeCode_(closeCode), closed_(closed) {}
  Result<int64_t> size() override { return int64_t{0}; }
  Status seek(int64_t) override { return Status(); }
  Status read(std::span<uint8_t>) override { return Status::fileError(kShortRead, ""); }
  Status write(std::span<const uint8_t>) override { return Status(); }
  Status sync() override { return Status(); }
  Status close() override {
    *closed_ = true;
    // The flag is set before this choice, so it records that close was called, not that it
    // succeeded.
    return closeCode_ == 0 ? Status() : Status::fileError(closeCode_, "");
  }

 private:
  int closeCode_;
  bool* closed_;
};

class OneFileSystem : public FileSystem {
 public:
  OneFileSystem(int closeCode, bool* closed) : closeCode_(closeCode), closed_(closed) {}
  Result<std::unique_ptr<File>> openExisting(const std::string& name) override {
    // Only "F" exists; any other name gives the missing-file code.
    if (name != "F") return Status::fileError(2, "");
    return std::unique_ptr<File>(new ClosingFile(closeCode_, closed_));
  }
  Result<std::unique_ptr<File>> create(const std::string&) override {
    return Status::fileError(13, "");
  }
  bool sameFile(const std::string&, const std::string&) override { return false; }
  Result<Temporary> createTemporary(const std::string&) override {
    return Status::fileError(13, "");
  }
  Status rename(const std::string&, const std::string&) override {
    return Status::fileError(13, "");
  }
  Status remove(const std::string&) override { return Status::fileError(13, ""); }

 private:
  int closeCode_;
  bool* closed_;
};

TEST(WithExistingFile, ClosesAlwaysAndReportsTheFirstFailure) {
  struct Case {
    const char* name;
    const char* file;
    int closeCode;  // 0: the close succeeds
    bool bodyFails;
    bool opened;
    std::string expected;  // the report, or "ok 7"
  } cases[] = {
      {"all well", "F", 0, false, true, "ok 7"},
      {"missing", "G", 0, false, false, "File error 2 at load: open G"},
      {"body fails", "F", 0, true, true, "File error 100 at load: read"},
      {"close fails", "F", 5, false, true, "File error 5 at load: close G"},
      {"both fail: the body's failure", "F", 5, true, true, "File error 100 at load: read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays false when the open fails, since there is then no file to close.
    bool closed = false;
    OneFileSystem files(c.closeCode, &closed);
    // The lambda names its return type because it returns both a Status and an int, and
    // withExistingFile takes its own return type from it.
    Result<int> r = withExistingFile(files, c.file, std::string("load: open ") + c.file,
                                     "load: close G", [&](File& f) -> Result<int> {
                                       std::vector<uint8_t> one(1);
                                       // ClosingFile's read always fails with kShortRead, which
                                       // gives the 100 in the expected reports.
                                       if (c.bodyFails)
                                         FB_RETURN_IF_ERROR(f.read(one), "load: read");
                                       return 7;
                                     });
    EXPECT_EQ(r.ok() ? "ok " + std::to_string(*r) : r.status().report(), c.expected);
    EXPECT_EQ(closed, c.opened);
  }
}

TEST(AssignOrReturn, MovesTheValueOrReturnsTheStatusWithItsPlace) {
  auto half = [](int v) -> Result<int> {
    if (v % 2 != 0) return Status::fileError(kShortRead, "odd");
    return v / 2;
  };
  // 12 gives 6, then 3. 6 gives 3, which is odd, so the second step fails; 5 fails at the first.
  // The report puts the macro's place before the inner "odd".
  auto quarter = [&](int v) -> Result<int> {
    FB_ASSIGN_OR_RETURN(const int h, half(v), "first half");
    FB_ASSIGN_OR_RETURN(int q, half(h), "second half");
    return q;
  };
  EXPECT_EQ(*quarter(12), 3);
  EXPECT_EQ(quarter(6).status().report(), "File error 100 at second half: odd");
  EXPECT_EQ(quarter(5).status().report(), "File error 100 at first half: odd");
}

}  // namespace
}  // namespace io
