#include "io/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "io/test_directory.h"

namespace io {
namespace {

using ReplacingFiles = TestDirectory;

TEST_F(ReplacingFiles, TemporaryFileReplacesOnlyWhenCommitted) {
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
    EXPECT_EQ(listDir().size(), 2u);
  }
  EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
  EXPECT_EQ(std::filesystem::file_size(path("out")), 3u);

  // Committed: the new bytes under the old name, with the old permission bits.
  auto r = ReplacingFile::begin(fs_, path("out"));
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->file().write(std::vector<uint8_t>(10, 9)).ok());
  ASSERT_TRUE(r->finish().ok());
  ASSERT_TRUE(r->commit().ok());
  EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
  EXPECT_EQ(std::filesystem::file_size(path("out")), 10u);
  struct stat st;
  ASSERT_EQ(::stat(path("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_TRUE(fs_.remove(path("out")).ok());
  EXPECT_EQ(fs_.remove(path("out")).code(), ENOENT);
  EXPECT_EQ(fs_.rename(path("none"), path("out")).code(), ENOENT);
}

}  // namespace
}  // namespace io
