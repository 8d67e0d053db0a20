#include "codec/block_info.h"

#include <vector>

#include "codec/block_format.h"

namespace codec {

using io::Status;

io::Result<int32_t> blockLengthFrom(const uint8_t* field, const std::string& targetName) {
  const int32_t length = decodeBlockLength(field);
  if (length < kFixedBlockSize) {
    return Status::refused("The font block of " + targetName + " gives its length as " +
                           std::to_string(length) + " bytes, less than a block's fixed part");
  }
  return length;
}

namespace {

// The block's bytes, as long as its length field says. The places name only the
// operation, as the summary's reports always have.
io::Result<std::vector<uint8_t>> readBlock(io::File& file, const std::string& targetName,
                                           int64_t blockStart) {
  constexpr const char* kPlace = "readBlockInfo";
  uint8_t field[2];
  FB_RETURN_IF_ERROR(file.seek(blockStart + kLengthFieldOffset), kPlace);
  FB_RETURN_IF_ERROR(file.read(field), kPlace);
  FB_ASSIGN_OR_RETURN(const int32_t length, blockLengthFrom(field, targetName), kPlace);
  std::vector<uint8_t> block(static_cast<size_t>(length));
  FB_RETURN_IF_ERROR(file.seek(blockStart), kPlace);
  FB_RETURN_IF_ERROR(file.read(block), kPlace);
  return block;
}

}  // namespace

io::Result<BlockInfo> readBlockInfo(io::FileSystem& files, const std::string& targetName,
                                    const BlockPositions& positions) {
  auto read = [&](io::File& file) { return readBlock(file, targetName, positions.blockStart); };
  FB_ASSIGN_OR_RETURN(const std::vector<uint8_t> block,
                      io::withExistingFile(files, targetName, "readBlockInfo: open " + targetName,
                                           "readBlockInfo: close", read),
                      "");
  BlockInfo info;
  info.length = static_cast<int32_t>(block.size());
  info.storedChecksum = readBe32(block.data() + kChecksumOffset);
  // A length that is not a multiple of 4 is summed over its whole words.
  info.computedChecksum =
      blockChecksum(std::span<const uint8_t>(block).first(block.size() / 4 * 4));
  for (size_t f = 0; f < 4; ++f) {
    info.runCounts[f] =
        decodeFontHeader(block.data() + kFontHeadersOffset + kFontHeaderSize * f).runCount;
  }
  return info;
}

int64_t roomToGrow(const BlockPositions& positions) {
  return int64_t{positions.tailStart} - kFooterSize - positions.chainEnd;
}

std::string noRoomReason(int64_t room) {
  const std::string bytes = std::to_string(-room) + " byte" + (room == -1 ? "" : "s");
  return "the 16 bytes kept before the tail begin " + bytes +
         " before the header chain ends, so a rebuilt block must be at least " + bytes +
         " shorter than the old one";
}

}  // namespace codec
