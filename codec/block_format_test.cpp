#include "codec/block_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace codec {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(BlockFormat, RunRecordBytesBothWays) {
  const RunRecord run{0x1234, 0x0001, 0x2ABCD, 11, true, 197};
  const Bytes bytes = {0x12, 0x34, 0x00, 0x01, 0xAA, 0xF3, 0x6D, 197};
  Bytes out(8, 0xEE);
  encodeRunRecord(run, out.data());
  EXPECT_EQ(out, bytes);
  const RunRecord back = decodeRunRecord(bytes.data());
  EXPECT_EQ(back.firstCode, run.firstCode);
  EXPECT_EQ(back.lastCode, run.lastCode);
  EXPECT_EQ(back.startRow, run.startRow);
  EXPECT_EQ(back.widthCode, run.widthCode);
  EXPECT_EQ(back.notSixRows, run.notSixRows);
  EXPECT_EQ(back.heightCode, run.heightCode);
}

TEST(BlockFormat, WidthRecordBytesBothWays) {
  Bytes out(12, 0xEE);  // every byte is written, the constant ones included
  encodeWidthRecord(WidthRecord{0x017C, 4, 24}, out.data());
  EXPECT_EQ(out, (Bytes{0, 0, 0x01, 0x7C, 0, 1, 0, 4, 0, 0, 0, 24}));
  const WidthRecord back = decodeWidthRecord(out.data());
  EXPECT_EQ(back.sectionDistance, 0x017C);
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.sectionRows, 24);
}

TEST(BlockFormat, FontHeaderRunCountAndName) {
  Bytes header(44, 0x77);
  header[18] = 0x01;
  header[19] = 0x02;
  const Bytes name = {'A', 0, 'B', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'z'};
  std::copy(name.begin(), name.end(), header.begin() + 28);
  const FontHeader decoded = decodeFontHeader(header.data());
  EXPECT_EQ(decoded.runCount, 0x0103);
  EXPECT_EQ(std::string(decoded.name.begin(), decoded.name.end()), "A Bc           z");

  // The writer sets the run count and nothing else of the header.
  Bytes patched = header;
  encodeFontHeaderRunCount(patched.data(), 3);
  EXPECT_EQ(patched[18], 0);
  EXPECT_EQ(patched[19], 2);
  patched[18] = header[18];
  patched[19] = header[19];
  EXPECT_EQ(patched, header);
}

TEST(BlockFormat, BlockLengthIsA16BitSum) {
  struct Case {
    Bytes field;
    int32_t length;
  } cases[] = {
      {{0x04, 0x64}, 2168}, {{0x00, 0x00}, 1044}, {{0xFF, 0xFF}, 1043},  // the sum wraps
  };
  for (const Case& c : cases) EXPECT_EQ(decodeBlockLength(c.field.data()), c.length);
  Bytes field(2);
  encodeBlockLength(field.data(), 2168);
  EXPECT_EQ(field, (Bytes{0x04, 0x64}));
}

TEST(BlockFormat, NextOffsetAndChecksum) {
  Bytes header(32, 0);
  encodeNextOffset(header.data(), 0x123456);
  EXPECT_EQ(header[21], 0x12);
  EXPECT_EQ(header[23], 0x56);
  EXPECT_EQ(decodeNextOffset(header.data()), 0x123456u);

  // 0xFFFFFFFF + 0x00010002 + 0x00000003, modulo 2^32, with the carry out of the low
  // half going into the high half; the checksum's own four bytes are not summed.
  Bytes block(1060, 0);
  std::fill(block.begin() + 1048, block.begin() + 1052, 0xFF);
  block[1053] = 0x01;
  block[1055] = 0x02;
  block[1059] = 0x03;
  std::fill(block.begin() + 1044, block.begin() + 1048, 0xAB);
  encodeBlockChecksum(block);
  EXPECT_EQ(readBe32(block.data() + kChecksumOffset), 0x00010004u);
}

TEST(BlockFormat, SectionPixelAddress) {
  // Width 3: row 9 lies in group 1, whose bytes start at 3; its bit is 1 shl 1.
  EXPECT_EQ(sectionByte(3, 9, 2), 5u);
  EXPECT_EQ(sectionBit(9), 2);
  EXPECT_EQ(sectionByte(13, 7, 0), 0u);
  EXPECT_EQ(sectionBit(7), 0x80);
}

}  // namespace
}  // namespace codec
