/*
 * Tests the in-memory file system that stands in for a real one under the studio's document. Each
 * test fills its own ByteFiles and looks at it through io::File handles or through the bytes held
 * under a name, which are one shared buffer. Together they cover missing names, offsets beyond
 * memory, a temporary renamed over its target, and a reserved buffer that stays in place.
 */
#include "studio/byte_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>

namespace studio {
namespace {

TEST(ByteFiles, ReadsSharedBytesAndRefusesWhatIsNotThere) {
  ByteFiles files;
  auto bytes = std::make_shared<Bytes>(Bytes{1, 2, 3, 4});
  files.put("a", bytes);
  auto f = files.openExisting("a");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(*(*f)->size(), 4);
  ASSERT_TRUE((*f)->seek(1).ok());
  // From offset 1 the two bytes are 2 and 3, which leaves the position at 3 of 4.
  uint8_t two[2];
  ASSERT_TRUE((*f)->read(two).ok());
  EXPECT_EQ(two[1], 3);
  uint8_t three[3];
  EXPECT_EQ((*f)->read(three).code(), io::kShortRead);  // one byte left
  EXPECT_EQ(files.openExisting("b").status().code(), ENOENT);
  EXPECT_EQ(files.remove("b").code(), ENOENT);
  EXPECT_EQ(files.rename("b", "c").code(), ENOENT);
  EXPECT_TRUE(files.sameFile("a", "a"));
  EXPECT_FALSE(files.sameFile("a", "b"));
}

TEST(ByteFiles, AnOffsetPastWhatMemoryHoldsReadsNothingAndWritesNothing) {
  ByteFiles files;
  auto bytes = std::make_shared<Bytes>(Bytes{1, 2, 3, 4});
  files.put("a", bytes);
  auto f = files.openExisting("a");
  ASSERT_TRUE(f.ok());
  // Past 4 GiB, which a 32-bit offset would take for the file's start.
  ASSERT_TRUE((*f)->seek((int64_t{1} << 32) + 1).ok());
  // The 0xEE shows that a failed read leaves the caller's buffer alone.
  uint8_t one[1] = {0xEE};
  EXPECT_EQ((*f)->read(one).code(), io::kShortRead);
  EXPECT_EQ(one[0], 0xEE);
  // The seek itself succeeds; the write is what fails, before the shared vector changes.
  ASSERT_TRUE((*f)->seek(INT64_MAX).ok());
  EXPECT_EQ((*f)->write(one).code(), EFBIG);
  EXPECT_EQ(*bytes, (Bytes{1, 2, 3, 4}));
}

TEST(ByteFiles, TemporaryWrittenThenRenamedReplacesTheFile) {
  ByteFiles files;
  files.put("out", std::make_shared<Bytes>(Bytes{9}));
  auto t = files.createTemporary("out");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->name, "out.~fb1");
  const uint8_t data[] = {5, 6};
  ASSERT_TRUE(t->file->write(data).ok());
  // The file ends at 2, so writing at 4 fills offsets 2 and 3 with zeros.
  ASSERT_TRUE(t->file->seek(4).ok());
  ASSERT_TRUE(t->file->write(data).ok());
  ASSERT_TRUE(files.rename(t->name, "out").ok());
  EXPECT_EQ(*files.bytes("out"), (Bytes{5, 6, 0, 0, 5, 6}));
  EXPECT_EQ(files.bytes("out.~fb1"), nullptr);
  ASSERT_TRUE(files.remove("out").ok());
  EXPECT_EQ(files.bytes("out"), nullptr);
}

TEST(ByteFiles, AReservedFileGrowsInPlaceAndIsTakenOverWhole) {
  ByteFiles files;
  files.reserveEach(1000);
  auto f = files.create("big");
  ASSERT_TRUE(f.ok());
  const uint8_t* start = files.bytes("big")->data();
  const Bytes piece(250, 7);
  // Four pieces of 250 bytes use exactly the 1000 reserved, so the vector has no cause to
  // reallocate.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE((*f)->write(piece).ok());
  EXPECT_EQ(files.bytes("big")->data(), start);  // never moved while written
  std::shared_ptr<Bytes> taken = files.take("big");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->size(), 1000u);
  EXPECT_EQ(taken->data(), start);
  EXPECT_EQ(files.bytes("big"), nullptr);
  EXPECT_EQ(files.take("big"), nullptr);
}

}  // namespace
}  // namespace studio
