// A walk along the chain of 32-byte ChainHeaders that begins 592 bytes into the font
// block, each header's nextOffset leading to the next. The search walks it to chainEnd
// (locateFontBlock); the rebuild walks it through the block's head to find the link it
// may mend (findLinkToMend).
#pragma once

#include <cstdint>
#include <span>

#include "codec/block_format.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

class HeaderChainWalk {
 public:
  // Starts at the first header of the block at `blockStart`; each header read goes into
  // `header`.
  HeaderChainWalk(io::File& file, int64_t blockStart, std::span<uint8_t, kChainHeaderSize> header)
      : file_(file), header_(header), position_(blockStart + kFirstChainHeader) {}

  // File position of the current header.
  int64_t position() const { return position_; }
  // Reads the current header and returns its nextOffset. A header past the end of the
  // file is a short read. The places are "seek header" and "read header".
  io::Result<uint32_t> readLink();
  // Moves on to the header `link` bytes after the current one.
  void follow(uint32_t link) { position_ += link; }

 private:
  io::File& file_;
  std::span<uint8_t, kChainHeaderSize> header_;
  int64_t position_;
};

}  // namespace codec
