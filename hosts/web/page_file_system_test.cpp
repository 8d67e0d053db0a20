#include "hosts/web/page_file_system.h"

#include <gtest/gtest.h>

#include <numeric>

#include "io/replacing_file.h"

namespace hosts {
namespace {

constexpr int64_t kPiece = PageFileSystem::kPieceBytes;

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

std::vector<uint8_t> contents(PageFileSystem& fs, const std::string& name) {
  std::vector<uint8_t> out;
  for (std::span<uint8_t> piece : fs.pieces(name))
    out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

TEST(PageFileSystem, FailuresCarryLinuxCodes) {
  PageFileSystem fs;
  ASSERT_TRUE(fs.create("A.DAT").ok());
  struct Case {
    const char* name;
    io::Status status;
    int code;
  };
  const Case cases[] = {
      {"open a missing file", statusOf(fs.openExisting("NONE.ppm")), 2},
      {"create an empty name", statusOf(fs.create("")), 2},
      {"rename a missing file", fs.rename("NONE", "B"), 2},
      {"remove a missing file", fs.remove("NONE"), 2},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.status.isFileError()) << c.name;
    EXPECT_EQ(c.status.code(), c.code) << c.name;
  }
  auto file = fs.openExisting("A.DAT");
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE((*file)->close().ok());
  EXPECT_EQ((*file)->close().code(), 9) << "a closed file";
  EXPECT_EQ((*file)->seek(0).code(), 9) << "a closed file";
}

TEST(PageFileSystem, ReadsAndWritesAcrossPieces) {
  PageFileSystem fs;
  const std::vector<uint8_t> bytes = pattern(static_cast<size_t>(2 * kPiece + kPiece / 2));
  {
    auto file = fs.create("BIG.new");
    ASSERT_TRUE(file.ok());
    // The rebuild's pieces of 60000 bytes straddle the boundaries.
    for (size_t at = 0; at < bytes.size(); at += 60000) {
      const size_t n = std::min<size_t>(60000, bytes.size() - at);
      ASSERT_TRUE((*file)->write(std::span(bytes).subspan(at, n)).ok());
    }
    EXPECT_EQ(*(*file)->size(), static_cast<int64_t>(bytes.size()));
  }
  EXPECT_EQ(contents(fs, "BIG.new"), bytes);
  ASSERT_EQ(fs.pieces("BIG.new").size(), 3u);

  auto file = fs.openExisting("BIG.new");
  ASSERT_TRUE(file.ok());
  std::vector<uint8_t> back(100);
  ASSERT_TRUE((*file)->seek(kPiece - 50).ok());
  ASSERT_TRUE((*file)->read(back).ok());
  EXPECT_TRUE(std::equal(back.begin(), back.end(), bytes.begin() + (kPiece - 50)));

  // A read past the end delivers what there is and is short.
  ASSERT_TRUE((*file)->seek(static_cast<int64_t>(bytes.size()) - 10).ok());
  std::fill(back.begin(), back.end(), 0xEE);
  io::Status s = (*file)->read(back);
  EXPECT_EQ(s.code(), io::kShortRead);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 10, bytes.end() - 10));

  // A write past the end leaves zeros between.
  ASSERT_TRUE((*file)->seek(static_cast<int64_t>(bytes.size()) + 5).ok());
  const uint8_t one[] = {0xAB};
  ASSERT_TRUE((*file)->write(one).ok());
  const std::vector<uint8_t> grown = contents(fs, "BIG.new");
  ASSERT_EQ(grown.size(), bytes.size() + 6);
  EXPECT_EQ(std::vector<uint8_t>(grown.end() - 6, grown.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xAB}));
}

TEST(PageFileSystem, OffersWhatWasWrittenUnderItsFinalName) {
  PageFileSystem fs;
  ASSERT_TRUE(fs.allocate("T.DAT", 3));
  {
    auto target = fs.openExisting("T.DAT");
    ASSERT_TRUE(target.ok());
    std::vector<uint8_t> three(3);
    ASSERT_TRUE((*target)->read(three).ok());
  }
  EXPECT_TRUE(fs.takeWritten().empty()) << "a file chosen on the page and only read";

  auto replacing = io::ReplacingFile::begin(fs, "T.new");
  ASSERT_TRUE(replacing.ok());
  const std::vector<uint8_t> bytes = pattern(1000);
  ASSERT_TRUE(replacing->file().write(bytes).ok());
  ASSERT_TRUE(replacing->finish().ok());
  ASSERT_TRUE(replacing->commit().ok());
  EXPECT_EQ(fs.takeWritten(), std::vector<std::string>{"T.new"});
  EXPECT_TRUE(fs.takeWritten().empty()) << "offered once";
  EXPECT_EQ(contents(fs, "T.new"), bytes);
  EXPECT_FALSE(fs.exists("T.new.~fb1"));

  // A replacement that is abandoned is never offered, and the old file stays.
  {
    auto abandoned = io::ReplacingFile::begin(fs, "T.new");
    ASSERT_TRUE(abandoned.ok());
    ASSERT_TRUE(abandoned->file().write(pattern(10)).ok());
  }
  EXPECT_TRUE(fs.takeWritten().empty());
  EXPECT_EQ(contents(fs, "T.new"), bytes);
}

TEST(PageFileSystem, RenameReplacesAndSameFileComparesFiles) {
  PageFileSystem fs;
  ASSERT_TRUE(fs.allocate("A", 4));
  ASSERT_TRUE(fs.allocate("B", 8));
  EXPECT_TRUE(fs.sameFile("A", "A"));
  EXPECT_FALSE(fs.sameFile("A", "B"));
  EXPECT_FALSE(fs.sameFile("A", "NONE"));
  ASSERT_TRUE(fs.rename("A", "B").ok());
  EXPECT_FALSE(fs.exists("A"));
  EXPECT_EQ(fs.size("B"), 4);
}

TEST(PageFileSystem, TemporaryNamesAreFree) {
  PageFileSystem fs;
  auto first = fs.createTemporary("X.new");
  auto second = fs.createTemporary("X.new");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->name, "X.new.~fb1");
  EXPECT_EQ(second->name, "X.new.~fb2");
  EXPECT_FALSE(fs.exists("X.new"));
}

TEST(PageFileSystem, AllocateMakesPiecesForThePageToFill) {
  PageFileSystem fs;
  ASSERT_TRUE(fs.allocate("T.DAT", kPiece + 10));
  const auto pieces = fs.pieces("T.DAT");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), static_cast<size_t>(kPiece));
  EXPECT_EQ(pieces[1].size(), 10u);
  std::iota(pieces[1].begin(), pieces[1].end(), uint8_t{1});
  auto file = fs.openExisting("T.DAT");
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE((*file)->seek(kPiece).ok());
  std::vector<uint8_t> tail(10);
  ASSERT_TRUE((*file)->read(tail).ok());
  EXPECT_EQ(tail, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  EXPECT_FALSE(fs.allocate("T.DAT", -1));
  EXPECT_EQ(fs.size("T.DAT"), kPiece + 10) << "a refused allocation keeps the file";
  EXPECT_TRUE(fs.pieces("NONE").empty());
}

}  // namespace
}  // namespace hosts
