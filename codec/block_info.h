// Facts about the font block as it stands in the target file: its length, which the
// rebuild reads too, and for the companion tool's summary its stored and recomputed
// checksum and run counts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "codec/locate.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

struct BlockInfo {
  int32_t length = 0;  // blockLengthField + 1044, as a 16-bit sum
  uint32_t storedChecksum = 0;
  uint32_t computedChecksum = 0;
  std::array<int, 4> runCounts{};
};

// The length of a block whose blockLengthField holds `field` (2 bytes), as
// decodeBlockLength gives it. Refuses, naming `targetName`, a length below the block's
// fixed part.
io::Result<int32_t> blockLengthFrom(const uint8_t* field, const std::string& targetName);

// The 0xFF filler a block may grow into: from chainEnd up to the 16 bytes before
// tailStart, which the rebuild copies. Negative when those 16 bytes begin before chainEnd.
int64_t roomToGrow(const BlockPositions& positions);
// Why there is no room at all, for a negative roomToGrow `room`: "the 16 bytes kept
// before the tail begin 12 bytes before the header chain ends, so a rebuilt block must
// be at least 12 bytes shorter than the old one".
std::string noRoomReason(int64_t room);

// Reads the block at positions.blockStart of `targetName`.
io::Result<BlockInfo> readBlockInfo(io::FileSystem& files, const std::string& targetName,
                                    const BlockPositions& positions);

}  // namespace codec
