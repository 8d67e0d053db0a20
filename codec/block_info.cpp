#include "codec/block_info.h"

#include <vector>

#include "codec/block_format.h"

namespace codec {

using io::Status;

io::Result<BlockInfo> readBlockInfo(io::FileSystem& files, const std::string& targetName,
                                          const BlockPositions& positions) {
  auto opened = files.openExisting(targetName);
  if (!opened.ok()) return opened.status().at("readBlockInfo: open " + targetName);
  io::File& file = **opened;
  BlockInfo info;
  uint8_t field[2];
  Status s = file.seek(int64_t{positions.blockStart} + kLengthFieldOffset);
  if (s.ok()) s = file.read(field);
  std::vector<uint8_t> block;
  if (s.ok()) {
    info.length = static_cast<uint16_t>(readBe16(field) + kLengthFieldBase);
    if (info.length < kFixedBlockSize) {
      s = Status::refused("The font block of " + targetName + " gives its length as " +
                          std::to_string(info.length) + " bytes, less than a block's fixed part");
    }
  }
  if (s.ok()) {
    block.resize(static_cast<size_t>(info.length));
    s = file.seek(positions.blockStart);
    if (s.ok()) s = file.read(block);
  }
  Status closed = file.close();
  if (!s.ok()) return s.at("readBlockInfo");
  FB_RETURN_IF_ERROR(closed, "readBlockInfo: close");
  info.storedChecksum = readBe32(block.data() + kChecksumOffset);
  // A length that is not a multiple of 4 is summed over its whole words.
  info.computedChecksum = blockChecksum(std::span<const uint8_t>(block).first(block.size() / 4 * 4));
  for (size_t f = 0; f < 4; ++f) {
    info.runCounts[f] = readBe16(block.data() + kFontHeadersOffset + kFontHeaderSize * f + kLastRunIndexField) + 1;
  }
  return info;
}

}  // namespace codec
