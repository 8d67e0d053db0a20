#include "io/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "io/test_directory.h"

namespace io {
namespace {

using PosixFiles = TestDirectory;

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
  EXPECT_EQ(listDir().size(), 6u);
  for (const std::string& n : names) EXPECT_TRUE(fs_.remove(n).ok());
}

}  // namespace
}  // namespace io
