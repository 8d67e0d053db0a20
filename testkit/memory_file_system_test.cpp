/*
 * Tests the in-memory files through the calls a program would make: opening, transferring,
 * renaming and cleaning up. One test covers shared bytes and error codes, one runs a fixed
 * sequence of operations with a different one failing each time, and one covers temporaries and
 * sparse files. Expected bytes are compared after failures too, which pins down how far an
 * operation got.
 */
#include "testkit/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace testkit {
namespace {

using io::kShortRead;
using io::kShortWrite;

TEST(MemoryFiles, SharesBytesBetweenHandlesAndFailsLikeDisk) {
  MemoryFileSystem fs;
  EXPECT_EQ(fs.openExisting("x").status().code(), ENOENT);
  auto f = fs.create("dir/./x");
  ASSERT_TRUE((*f)->write(std::vector<uint8_t>{1, 2, 3}).ok());
  EXPECT_EQ(fs.bytes("dir/x"), (std::vector<uint8_t>{1, 2, 3}));
  auto g = fs.openExisting("dir/x");
  std::vector<uint8_t> four(4);
  // The file has 3 bytes and 4 are asked for.
  EXPECT_EQ((*g)->read(four).code(), kShortRead);
  fs.setReadOnly("dir/x", true);
  EXPECT_EQ(fs.openExisting("dir/x").status().code(), EACCES);
  EXPECT_TRUE(fs.sameFile("dir/x", "dir/../dir/x"));
}

TEST(MemoryFiles, FailsTheChosenOperation) {
  struct Case {
    const char* name;
    int64_t operation;  // 1 open, 2 size, 3 seek, 4 read, 5 seek, 6 write, 7 sync, 8 close
    bool shortTransfer;
    int code;
    std::vector<uint8_t> after;  // the file's bytes afterwards
  } cases[] = {
      {"open", 1, false, EACCES, {1, 2, 3, 4}},
      {"size", 2, false, EIO, {1, 2, 3, 4}},
      {"seek", 3, false, ESPIPE, {1, 2, 3, 4}},
      {"read", 4, false, EIO, {1, 2, 3, 4}},
      {"short read", 4, true, kShortRead, {1, 2, 3, 4}},
      {"second seek", 5, false, EINVAL, {1, 2, 3, 4}},
      {"write", 6, false, ENOSPC, {1, 2, 3, 4}},
      {"short write", 6, true, kShortWrite, {1, 2, 9, 4}},
      {"sync", 7, false, EIO, {1, 2, 9, 9}},
      {"close", 8, false, EIO, {1, 2, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.put("f", {1, 2, 3, 4});
    // The file system is new for each case and put is not counted, so base is 0; adding it keeps
    // the table's numbers relative to the open below.
    const int64_t base = fs.operationCount();
    if (c.shortTransfer) {
      fs.shortenOperation(base + c.operation);
    } else {
      fs.failOperation(base + c.operation, c.code);
    }
    // Holds the first failure. Later steps run only while it is ok, so nothing follows the failing
    // operation, and f is not dereferenced when the open failed.
    Status failed;
    auto f = fs.openExisting("f");
    if (!f.ok()) failed = f.status();
    std::vector<uint8_t> two(2);
    if (failed.ok()) failed = (*f)->size().status();
    if (failed.ok()) failed = (*f)->seek(2);
    if (failed.ok()) failed = (*f)->read(two);
    if (failed.ok()) failed = (*f)->seek(2);
    // Half of 2 bytes is 1, so the shortened write changes only index 2 and leaves {1, 2, 9, 4}.
    // Failures in sync and close come after a complete write and leave both nines.
    if (failed.ok()) failed = (*f)->write(std::vector<uint8_t>{9, 9});
    if (failed.ok()) failed = (*f)->sync();
    if (failed.ok()) failed = (*f)->close();
    EXPECT_EQ(failed.code(), c.code);
    EXPECT_EQ(fs.bytes("f"), c.after);
    if (c.operation == 4 && c.shortTransfer) {
      EXPECT_EQ(two[0], 3);  // half of it arrived
    }
  }
}

TEST(MemoryFiles, TemporariesRenameAndSparseSize) {
  MemoryFileSystem fs;
  fs.put("d/out", {7});
  auto t = fs.createTemporary("d/out");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->name, "d/out.~fb1");
  ASSERT_TRUE(t->file->write(std::vector<uint8_t>{5, 6}).ok());
  // Writing to the temporary leaves the final file alone until the rename.
  EXPECT_EQ(fs.bytes("d/out"), std::vector<uint8_t>{7});
  ASSERT_TRUE(fs.rename(t->name, "d/out").ok());
  EXPECT_EQ(fs.names(), std::vector<std::string>{"d/out"});
  EXPECT_EQ(fs.bytes("d/out"), (std::vector<uint8_t>{5, 6}));
  EXPECT_EQ(fs.remove("d/none").code(), ENOENT);
  fs.setReadOnly("d/out", true);
  // The refusal comes from the final name's flag, as the temporary itself does not exist yet.
  EXPECT_EQ(fs.createTemporary("d/out").status().code(), EACCES);

  // A 3 GiB file that holds 4 bytes: the size query reports 3 GiB, reads past the held
  // bytes give zeros.
  const int64_t huge = int64_t{3} << 30;
  fs.putSparse("big", {1, 2, 3, 4}, huge);
  auto f = fs.openExisting("big");
  EXPECT_EQ((*f)->size().value(), huge);
  // Filled with 0xEE so that the zeros expected past the held bytes must have been written by the
  // read.
  std::vector<uint8_t> six(6, 0xEE);
  ASSERT_TRUE((*f)->read(six).ok());
  EXPECT_EQ(six, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
  // One byte is left before the end, so a read of two falls short.
  ASSERT_TRUE((*f)->seek(huge - 1).ok());
  std::vector<uint8_t> two(2);
  EXPECT_EQ((*f)->read(two).code(), kShortRead);

  // Bytes placed far into it read back where they were placed, zeros around them.
  fs.putExtent("big", huge - 3, {7, 8});
  fs.putExtent("big", 5, {9});
  auto g = fs.openExisting("big");
  std::vector<uint8_t> head(7);
  ASSERT_TRUE((*g)->read(head).ok());
  EXPECT_EQ(head, (std::vector<uint8_t>{1, 2, 3, 4, 0, 9, 0}));
  // The four offsets are huge - 4 to huge - 1: the extent covers the middle two, and the read ends
  // exactly at the file's size, so it succeeds.
  ASSERT_TRUE((*g)->seek(huge - 4).ok());
  std::vector<uint8_t> tail(4, 0xEE);
  ASSERT_TRUE((*g)->read(tail).ok());
  EXPECT_EQ(tail, (std::vector<uint8_t>{0, 7, 8, 0}));
}

}  // namespace
}  // namespace testkit
