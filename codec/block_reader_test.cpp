#include "codec/block_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "testkit/memory_file_system.h"

namespace codec {
namespace {

std::vector<uint8_t> counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

size_t readsIn(const std::vector<std::string>& log) {
  return static_cast<size_t>(std::count_if(
      log.begin(), log.end(), [](const std::string& e) { return e.rfind("read ", 0) == 0; }));
}

TEST(BlockReader, ServesPiecesFromOneWindowAndReloadsOutsideIt) {
  testkit::MemoryFileSystem fs;
  const std::vector<uint8_t> bytes = counting(10000);
  fs.put("F", bytes);
  auto file = fs.openExisting("F");
  ASSERT_TRUE(file.ok());
  BlockReader reader(**file, 4096);
  struct Piece {
    int64_t at;
    size_t length;
    size_t readsSoFar;  // reads of the file after this piece
  } pieces[] = {
      {100, 16, 1},    // loads the window 100 .. 4195
      {4000, 196, 1},  // ends at the window's last byte
      {50, 10, 2},     // before the window: a new one from 50
      {4140, 8, 3},    // past the window from 50: another
      {9990, 10, 4},   // the last bytes of the file: a short window
  };
  for (const Piece& p : pieces) {
    std::vector<uint8_t> got(p.length);
    ASSERT_TRUE(reader.seek(p.at).ok());
    ASSERT_TRUE(reader.read(got).ok()) << p.at;
    EXPECT_TRUE(
        std::equal(got.begin(), got.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p.at)))
        << p.at;
    EXPECT_EQ(readsIn(fs.log()), p.readsSoFar) << p.at;
  }
}

// An expected range is read alone, from its start, wherever in it the first piece lies;
// a piece outside it loads a window from the piece as before, and one past the end of
// the file still fails as the file's read does.
TEST(BlockReader, ReadsTheExpectedRangeAlone) {
  testkit::MemoryFileSystem fs;
  const std::vector<uint8_t> bytes = counting(10000);
  fs.put("F", bytes);
  auto file = fs.openExisting("F");
  ASSERT_TRUE(file.ok());
  BlockReader reader(**file, 4096);
  reader.expect(1000, 1300);
  struct Piece {
    int64_t at;
    size_t length;
    const char* lastRead;  // the log's last read after this piece
  } pieces[] = {
      {1200, 8, "read 300"},    // the range 1000 .. 1299
      {1000, 16, "read 300"},   // in it
      {1290, 20, "read 4096"},  // reaches past it: a window from the piece
      {9990, 10, "read 10"},    // the end of the file
  };
  for (const Piece& p : pieces) {
    std::vector<uint8_t> got(p.length);
    ASSERT_TRUE(reader.seek(p.at).ok());
    ASSERT_TRUE(reader.read(got).ok()) << p.at;
    EXPECT_TRUE(
        std::equal(got.begin(), got.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p.at)))
        << p.at;
    std::string last;
    for (const std::string& e : fs.log()) {
      if (e.rfind("read ", 0) == 0) last = e;
    }
    EXPECT_EQ(last, p.lastRead) << p.at;
  }
  reader.expect(9000, 12000);
  std::vector<uint8_t> past(20);
  ASSERT_TRUE(reader.seek(9990).ok());
  EXPECT_EQ(reader.read(past).code(), io::kShortRead);
}

TEST(BlockReader, ReadsOnFromWherePieceEnded) {
  testkit::MemoryFileSystem fs;
  const std::vector<uint8_t> bytes = counting(300);
  fs.put("F", bytes);
  auto file = fs.openExisting("F");
  ASSERT_TRUE(file.ok());
  BlockReader reader(**file, 4096);
  ASSERT_TRUE(reader.seek(10).ok());
  uint8_t a[4], b[4];
  ASSERT_TRUE(reader.read(a).ok());
  ASSERT_TRUE(reader.read(b).ok());
  EXPECT_EQ(a[0], 10);
  EXPECT_EQ(b[0], 14);
  EXPECT_EQ(b[3], 17);
}

TEST(BlockReader, FailsAsTheFileFailsPastItsEnd) {
  testkit::MemoryFileSystem fs;
  fs.put("F", counting(100));
  auto file = fs.openExisting("F");
  ASSERT_TRUE(file.ok());
  BlockReader reader(**file, 64);
  for (int64_t at : {90, 100, 500}) {
    std::vector<uint8_t> got(20);
    ASSERT_TRUE(reader.seek(at).ok());
    io::Status s = reader.read(got);
    EXPECT_EQ(s.code(), io::kShortRead) << at;
  }
  // A piece larger than the window, but in the file, is read whole from the file.
  std::vector<uint8_t> big(80);
  ASSERT_TRUE(reader.seek(10).ok());
  ASSERT_TRUE(reader.read(big).ok());
  EXPECT_EQ(big[79], 89);
}

TEST(BlockReader, PassesOnAFailedWindowRead) {
  testkit::MemoryFileSystem fs;
  fs.put("F", counting(100));
  auto file = fs.openExisting("F");
  ASSERT_TRUE(file.ok());
  BlockReader reader(**file, 64);
  fs.failOperation(fs.operationCount() + 3, EIO);  // size, seek, then the window's read
  uint8_t got[4];
  ASSERT_TRUE(reader.seek(0).ok());
  EXPECT_EQ(reader.read(got).code(), EIO);
  // The failed window holds nothing: the next read goes to the file again.
  const size_t before = readsIn(fs.log());
  ASSERT_TRUE(reader.read(got).ok());
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(readsIn(fs.log()), before + 1);
}

}  // namespace
}  // namespace codec
