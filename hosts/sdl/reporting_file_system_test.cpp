#include "hosts/sdl/reporting_file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

#include "io/replacing_file.h"
#include "testkit/memory_file_system.h"

namespace hosts {
namespace {

namespace fs = std::filesystem;

std::string inCurrentDirectory(const std::string& name) {
  return (fs::current_path() / name).string();
}

// Writes `bytes` to `name` as the rebuild and the dump do: temporary, flush, rename.
io::Status replace(io::FileSystem& files, const std::string& name, std::vector<uint8_t> bytes) {
  auto out = io::ReplacingFile::begin(files, name);
  if (!out.ok()) return out.status();
  FB_RETURN_IF_ERROR(out->file().write(bytes), "write");
  FB_RETURN_IF_ERROR(out->finish(), "");
  return out->commit();
}

TEST(ReportingFiles, NamesEachFileARenameLandsWithItsSize) {
  struct Case {
    const char* name;
    std::function<void(io::FileSystem&, testkit::MemoryFileSystem&)> act;
    std::vector<std::string> lines;
  } cases[] = {
      {"a new file",
       [](io::FileSystem& f, testkit::MemoryFileSystem&) {
         ASSERT_TRUE(replace(f, "FONTS.new", std::vector<uint8_t>(7, 1)).ok());
       },
       {wroteLine(inCurrentDirectory("FONTS.new"), 7)}},
      {"a file replacing a longer one, in a directory",
       [](io::FileSystem& f, testkit::MemoryFileSystem& disk) {
         disk.put("out/FONTS.ppm", std::vector<uint8_t>(100, 0));
         ASSERT_TRUE(replace(f, "out/FONTS.ppm", {1, 2, 3}).ok());
       },
       {wroteLine(inCurrentDirectory("out/FONTS.ppm"), 3)}},
      {"two files, each as it lands",
       [](io::FileSystem& f, testkit::MemoryFileSystem&) {
         ASSERT_TRUE(replace(f, "A.new", {1}).ok());
         ASSERT_TRUE(replace(f, "A.ppm", {1, 2}).ok());
       },
       {wroteLine(inCurrentDirectory("A.new"), 1), wroteLine(inCurrentDirectory("A.ppm"), 2)}},
      {"a failed rename writes nothing",
       [](io::FileSystem& f, testkit::MemoryFileSystem& disk) {
         // createTemporary, write, sync, close, then the rename.
         disk.failOperation(disk.operationCount() + 5, ENOSPC);
         ASSERT_FALSE(replace(f, "FONTS.new", {1, 2}).ok());
       },
       {}},
      {"a failed write leaves no file",
       [](io::FileSystem& f, testkit::MemoryFileSystem& disk) {
         disk.failOperation(disk.operationCount() + 2, ENOSPC);
         ASSERT_FALSE(replace(f, "FONTS.new", {1, 2}).ok());
       },
       {}},
      {"an abandoned temporary",
       [](io::FileSystem& f, testkit::MemoryFileSystem&) {
         auto out = io::ReplacingFile::begin(f, "FONTS.new");
         ASSERT_TRUE(out.ok());
         ASSERT_TRUE(out->file().write(std::vector<uint8_t>{1}).ok());
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem disk;
    std::vector<std::string> lines;
    ReportingFileSystem files(disk, [&](std::string_view s) { lines.emplace_back(s); });
    c.act(files, disk);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(ReportingFiles, ForwardsEveryCall) {
  testkit::MemoryFileSystem disk;
  disk.put("T.DAT", {9, 8});
  int reports = 0;
  ReportingFileSystem files(disk, [&](std::string_view) { ++reports; });

  auto created = files.create("x");
  ASSERT_TRUE(created.ok());
  ASSERT_TRUE((*created)->write(std::vector<uint8_t>{5}).ok());
  EXPECT_EQ(disk.bytes("x"), std::vector<uint8_t>{5});
  auto opened = files.openExisting("T.DAT");
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(*(*opened)->size(), 2);
  EXPECT_EQ(files.openExisting("missing").status().code(), ENOENT);
  EXPECT_TRUE(files.sameFile("T.DAT", "./T.DAT"));
  EXPECT_FALSE(files.sameFile("T.DAT", "x"));
  auto temporary = files.createTemporary("T.new");
  ASSERT_TRUE(temporary.ok());
  EXPECT_TRUE(disk.exists(temporary->name));
  ASSERT_TRUE(files.remove(temporary->name).ok());
  EXPECT_FALSE(disk.exists(temporary->name));
  ASSERT_TRUE(files.rename("x", "y").ok());
  EXPECT_TRUE(disk.exists("y"));
  EXPECT_FALSE(disk.exists("x"));
  EXPECT_EQ(files.rename("x", "y").code(), ENOENT);
  EXPECT_EQ(reports, 1);
}

// A folder of its own on the disk, removed afterwards.
class FullPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fullpath-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FullPathTest, ResolvesTheDirectoryButNotTheName) {
  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  fs::create_symlink(dir_ / "real", dir_ / "named");
  const std::string d = dir_.string();
  struct Case {
    std::string name, full;
  } cases[] = {
      {"FONTS.new", inCurrentDirectory("FONTS.new")},
      {d + "/real/../FONTS.new", d + "/FONTS.new"},
      {d + "/./real//FONTS.new", d + "/real/FONTS.new"},
      {d + "/link/FONTS.new", d + "/real/FONTS.new"},
      {d + "/missing/./FONTS.new", d + "/missing/FONTS.new"},
      {d + "/named", d + "/named"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fullPath(c.name), c.full);
  }
}

}  // namespace
}  // namespace hosts
