#include "hosts/web/page_file_system.h"

#include <gtest/gtest.h>

#include "hosts/web/test_chosen_files.h"
#include "io/replacing_file.h"

namespace hosts {
namespace {

constexpr int64_t kPiece = PageFileSystem::kPieceBytes;

uint8_t patternAt(int64_t i) { return static_cast<uint8_t>(i * 7 + i / 251); }

std::vector<uint8_t> pattern(size_t n, int64_t from = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = patternAt(from + static_cast<int64_t>(i));
  return bytes;
}

std::vector<uint8_t> readAt(io::File& file, int64_t at, size_t n) {
  std::vector<uint8_t> bytes(n);
  EXPECT_TRUE(file.seek(at).ok());
  EXPECT_TRUE(file.read(bytes).ok()) << "at " << at;
  return bytes;
}

class PageFiles : public ::testing::Test {
 protected:
  std::vector<uint8_t> contents(const std::string& name) const {
    return chosen_.bytesOf(fs_.parts(name));
  }
  std::unique_ptr<io::File> open(const std::string& name) {
    auto file = fs_.openExisting(name);
    EXPECT_TRUE(file.ok()) << name;
    return file.ok() ? std::move(*file) : nullptr;
  }
  std::unique_ptr<io::File> create(const std::string& name) {
    auto file = fs_.create(name);
    EXPECT_TRUE(file.ok()) << name;
    return file.ok() ? std::move(*file) : nullptr;
  }

  TestChosenFiles chosen_;
  PageFileSystem fs_{chosen_.reader()};
};

TEST_F(PageFiles, FailuresCarryLinuxCodes) {
  ASSERT_TRUE(fs_.create("A.DAT").ok());
  fs_.choose("GONE.DAT", chosen_.add(pattern(10)), 10);
  chosen_.unreadable.insert(0);
  PageFileSystem readerless;
  readerless.choose("T.DAT", 0, 10);
  uint8_t byte[1];
  struct Case {
    const char* name;
    io::Status status;
    int code;
  };
  const Case cases[] = {
      {"open a missing file", statusOf(fs_.openExisting("NONE.ppm")), 2},
      {"create an empty name", statusOf(fs_.create("")), 2},
      {"rename a missing file", fs_.rename("NONE", "B"), 2},
      {"remove a missing file", fs_.remove("NONE"), 2},
      {"read a chosen file the browser no longer reads", open("GONE.DAT")->read(byte), 5},
      {"read a chosen file without a reader", (*readerless.openExisting("T.DAT"))->read(byte), 5},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.status.isFileError()) << c.name;
    EXPECT_EQ(c.status.code(), c.code) << c.name;
  }
  auto file = open("A.DAT");
  ASSERT_TRUE(file->close().ok());
  EXPECT_EQ(file->close().code(), 9) << "a closed file";
  EXPECT_EQ(file->seek(0).code(), 9) << "a closed file";
}

TEST_F(PageFiles, ReadsAndWritesAcrossPieces) {
  const std::vector<uint8_t> bytes = pattern(static_cast<size_t>(2 * kPiece + kPiece / 2));
  {
    auto file = create("BIG.new");
    // The rebuild's pieces of 60000 bytes straddle the boundaries.
    for (size_t at = 0; at < bytes.size(); at += 60000) {
      const size_t n = std::min<size_t>(60000, bytes.size() - at);
      ASSERT_TRUE(file->write(std::span(bytes).subspan(at, n)).ok());
    }
    EXPECT_EQ(*file->size(), static_cast<int64_t>(bytes.size()));
  }
  EXPECT_EQ(contents("BIG.new"), bytes);
  ASSERT_EQ(fs_.parts("BIG.new").size(), 3u) << "pieces of at most kPieceBytes";

  auto file = open("BIG.new");
  EXPECT_EQ(readAt(*file, kPiece - 50, 100), pattern(100, kPiece - 50));

  // A read past the end delivers what there is and is short.
  std::vector<uint8_t> back(100, 0xEE);
  ASSERT_TRUE(file->seek(static_cast<int64_t>(bytes.size()) - 10).ok());
  EXPECT_EQ(file->read(back).code(), io::kShortRead);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 10, bytes.end() - 10));

  // A write past the end leaves zeros between.
  ASSERT_TRUE(file->seek(static_cast<int64_t>(bytes.size()) + 5).ok());
  const uint8_t one[] = {0xAB};
  ASSERT_TRUE(file->write(one).ok());
  const std::vector<uint8_t> grown = contents("BIG.new");
  ASSERT_EQ(grown.size(), bytes.size() + 6);
  EXPECT_EQ(std::vector<uint8_t>(grown.end() - 6, grown.end()),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0xAB}));
  EXPECT_TRUE(chosen_.reads.empty());
}

// A chosen file past 4 GiB, of which only the bytes asked for are read, each stretch
// once, at the offset asked.
TEST_F(PageFiles, ChosenFilesAreReadOnlyWhereTheProgramReads) {
  const int64_t size = (int64_t{5} << 30) + 123;
  fs_.choose("HUGE.DAT", chosen_.add(size, patternAt), size);
  EXPECT_EQ(fs_.size("HUGE.DAT"), size);
  auto file = open("HUGE.DAT");
  EXPECT_EQ(*file->size(), size);
  EXPECT_TRUE(chosen_.reads.empty()) << "choosing and opening read nothing";

  const int64_t far = (int64_t{4} << 30) + 17;
  EXPECT_EQ(readAt(*file, far, 100), pattern(100, far));
  EXPECT_EQ(chosen_.reads, (std::vector<TestChosenFiles::Read>{{0, far, 100}}));

  std::vector<uint8_t> back(200);
  ASSERT_TRUE(file->seek(size - 50).ok());
  EXPECT_EQ(file->read(back).code(), io::kShortRead);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 50, pattern(50, size - 50).begin()));
  EXPECT_EQ(chosen_.reads.back(), (TestChosenFiles::Read{0, size - 50, 50}));
}

// A run of reads that each start where the last ended is read ahead in slices that
// double, up to 16 MiB and the end of the file; other reads read what they ask for; a
// file opened anew reads again.
TEST_F(PageFiles, SequentialReadsAreReadAhead) {
  const int64_t size = 40 * kPiece + 100;
  fs_.choose("T.DAT", chosen_.add(size, patternAt), size);
  auto file = open("T.DAT");
  std::vector<uint8_t> piece(static_cast<size_t>(kPiece));
  for (int64_t at = 0; at < size; at += kPiece) {
    piece.resize(static_cast<size_t>(std::min(kPiece, size - at)));
    ASSERT_TRUE(file->read(piece).ok()) << at;
    ASSERT_EQ(piece, pattern(piece.size(), at)) << at;
  }
  using Read = TestChosenFiles::Read;
  EXPECT_EQ(chosen_.reads, (std::vector<Read>{{0, 0, kPiece},
                                              {0, kPiece, 2 * kPiece},
                                              {0, 3 * kPiece, 4 * kPiece},
                                              {0, 7 * kPiece, 8 * kPiece},
                                              {0, 15 * kPiece, 16 * kPiece},
                                              {0, 31 * kPiece, 9 * kPiece + 100}}));
  chosen_.reads.clear();
  EXPECT_EQ(readAt(*file, 5, 10), pattern(10, 5));
  EXPECT_EQ(readAt(*file, 20 * kPiece, 10), pattern(10, 20 * kPiece));
  EXPECT_EQ(chosen_.reads, (std::vector<Read>{{0, 5, 10}, {0, 20 * kPiece, 10}}));
  chosen_.reads.clear();
  chosen_.unreadable.insert(0);
  std::vector<uint8_t> one(1);
  EXPECT_EQ(open("T.DAT")->read(one).code(), 5) << "a file opened anew reads again";
}

// The rebuild's copy: the front, new bytes, the rest to the end; into another file of
// the folder the chosen file's stretches are copied as stretches, reading nothing.
TEST_F(PageFiles, ACopyKeepsTheChosenFilesStretches) {
  const int64_t size = int64_t{3} << 30;
  fs_.choose("T.DAT", chosen_.add(size, patternAt), size);
  auto target = open("T.DAT");
  auto out = create("T.new");
  std::vector<uint8_t> buffer(60000);
  const std::vector<uint8_t> block(50, 0x5A);
  ASSERT_TRUE(target->copyTo(*out, 1000, buffer).ok());
  ASSERT_TRUE(out->write(block).ok());
  ASSERT_TRUE(target->seek(1040).ok());
  ASSERT_TRUE(target->copyTo(*out, size - 1040, buffer).ok());
  EXPECT_TRUE(chosen_.reads.empty());

  const std::vector<FilePart> parts = fs_.parts("T.new");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].chosen, 0);
  EXPECT_EQ(parts[0].from, 0);
  EXPECT_EQ(parts[0].length, 1000);
  EXPECT_EQ(std::vector<uint8_t>(parts[1].bytes.begin(), parts[1].bytes.end()), block);
  EXPECT_EQ(parts[2].chosen, 0);
  EXPECT_EQ(parts[2].from, 1040);
  EXPECT_EQ(parts[2].length, size - 1040);
  EXPECT_EQ(fs_.size("T.new"), size + 10);

  // Read back through the file, across the parts.
  auto back = open("T.new");
  std::vector<uint8_t> want = pattern(10, 990);
  want.insert(want.end(), block.begin(), block.end());
  const std::vector<uint8_t> after = pattern(10, 1040);
  want.insert(want.end(), after.begin(), after.end());
  EXPECT_EQ(readAt(*back, 990, 70), want);
  EXPECT_EQ(readAt(*back, size, 10), pattern(10, size - 10));

  // A copy past the end copies what there is and is short.
  auto cut = create("CUT.new");
  ASSERT_TRUE(target->seek(size - 5).ok());
  EXPECT_EQ(target->copyTo(*cut, 10, buffer).code(), io::kShortRead);
  EXPECT_EQ(fs_.size("CUT.new"), 5);
}

// Writes and copies over stretches of all kinds agree with a plain array of the bytes.
TEST_F(PageFiles, WritesOverStretchesAgreeWithAPlainFile) {
  const std::vector<uint8_t> source = pattern(5000);
  fs_.choose("T.DAT", chosen_.add(source), 5000);
  auto target = open("T.DAT");
  auto out = create("OUT");
  std::vector<uint8_t> model;
  std::vector<uint8_t> buffer(700);
  struct Step {
    const char* name;
    bool copy;   // copy `count` bytes of T.DAT from `from`; else write `count` bytes `value`
    int64_t at;  // OUT's position
    int64_t from;
    int64_t count;
    uint8_t value;
  };
  const Step steps[] = {
      {"a stretch", true, 0, 100, 3000, 0},
      {"held bytes at the end", false, 3000, 0, 500, 1},
      {"a write inside the stretch", false, 200, 0, 10, 2},
      {"a write across the stretch and the held bytes", false, 2990, 0, 20, 3},
      {"a write inside held bytes", false, 3100, 0, 5, 4},
      {"a stretch over the start", true, 0, 4000, 150, 0},
      {"a stretch over all but the edges", true, 1, 0, 3498, 0},
      {"a write past the end", false, 3600, 0, 10, 5},
      {"a stretch past the end", true, 3620, 2000, 30, 0},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(out->seek(s.at).ok()) << s.name;
    const int64_t end = s.at + s.count;
    if (static_cast<int64_t>(model.size()) < end) model.resize(static_cast<size_t>(end));
    if (s.copy) {
      ASSERT_TRUE(target->seek(s.from).ok());
      ASSERT_TRUE(target->copyTo(*out, s.count, buffer).ok()) << s.name;
      std::copy_n(source.begin() + s.from, s.count, model.begin() + s.at);
    } else {
      const std::vector<uint8_t> bytes(static_cast<size_t>(s.count), s.value);
      ASSERT_TRUE(out->write(bytes).ok()) << s.name;
      std::fill_n(model.begin() + s.at, s.count, s.value);
    }
    ASSERT_EQ(contents("OUT"), model) << s.name;
  }
  // OUT's held bytes copied into a third file are copied; its stretches stay stretches.
  auto copy = create("COPY");
  ASSERT_TRUE(out->seek(0).ok());
  ASSERT_TRUE(out->copyTo(*copy, static_cast<int64_t>(model.size()), buffer).ok());
  EXPECT_EQ(contents("COPY"), model);
  EXPECT_TRUE(chosen_.reads.empty());
  EXPECT_EQ(readAt(*copy, 0, model.size()), model);
}

TEST_F(PageFiles, OffersWhatWasWrittenUnderItsFinalName) {
  fs_.choose("T.DAT", chosen_.add(pattern(3)), 3);
  EXPECT_EQ(readAt(*open("T.DAT"), 0, 3), pattern(3));
  EXPECT_TRUE(fs_.takeWritten().empty()) << "a file chosen on the page and only read";

  auto replacing = io::ReplacingFile::begin(fs_, "T.new");
  ASSERT_TRUE(replacing.ok());
  const std::vector<uint8_t> bytes = pattern(1000);
  ASSERT_TRUE(replacing->file().write(bytes).ok());
  ASSERT_TRUE(replacing->finish().ok());
  ASSERT_TRUE(replacing->commit().ok());
  EXPECT_EQ(fs_.takeWritten(), std::vector<std::string>{"T.new"});
  EXPECT_TRUE(fs_.takeWritten().empty()) << "offered once";
  EXPECT_EQ(contents("T.new"), bytes);
  EXPECT_FALSE(fs_.exists("T.new.~fb1"));

  // A replacement that is abandoned is never offered, and the old file stays.
  {
    auto abandoned = io::ReplacingFile::begin(fs_, "T.new");
    ASSERT_TRUE(abandoned.ok());
    ASSERT_TRUE(abandoned->file().write(pattern(10)).ok());
  }
  EXPECT_TRUE(fs_.takeWritten().empty());
  EXPECT_EQ(contents("T.new"), bytes);
}

TEST_F(PageFiles, RenameReplacesAndSameFileComparesFiles) {
  fs_.choose("A", chosen_.add(pattern(4)), 4);
  fs_.choose("B", chosen_.add(pattern(8)), 8);
  EXPECT_TRUE(fs_.sameFile("A", "A"));
  EXPECT_FALSE(fs_.sameFile("A", "B"));
  EXPECT_FALSE(fs_.sameFile("A", "NONE"));
  ASSERT_TRUE(fs_.rename("A", "B").ok());
  EXPECT_FALSE(fs_.exists("A"));
  EXPECT_EQ(fs_.size("B"), 4);
  fs_.choose("B", 1, 8);
  EXPECT_EQ(contents("B"), pattern(8)) << "chosen again, in place of the file of that name";
  fs_.choose("EMPTY", chosen_.add({}), 0);
  EXPECT_TRUE(fs_.parts("EMPTY").empty());
  EXPECT_TRUE(fs_.parts("NONE").empty());
}

TEST_F(PageFiles, TemporaryNamesAreFree) {
  auto first = fs_.createTemporary("X.new");
  auto second = fs_.createTemporary("X.new");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->name, "X.new.~fb1");
  EXPECT_EQ(second->name, "X.new.~fb2");
  EXPECT_FALSE(fs_.exists("X.new"));
}

}  // namespace
}  // namespace hosts
