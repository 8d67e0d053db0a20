// A walk along the chain of 32-byte ChainHeaders that begins 592 bytes into the font
// block, each header's nextOffset leading to the next. The search walks it to chainEnd
// (locateFontBlock); the rebuild walks it through the block's head to find the link it
// may mend (findLinkToMend).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "codec/block_format.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

// What the chain walk's first read ahead takes: the head of a block and a chain that
// ends behind it, as a rule.
inline constexpr int64_t kFirstChainWindow = 8 * 1024;

class HeaderChainWalk {
 public:
  // Starts at the first header of the block at `blockStart`; each header read goes into
  // `header`. Each header is read with a seek and a read of its 32 bytes.
  HeaderChainWalk(io::File& file, int64_t blockStart, std::span<uint8_t, kChainHeaderSize> header)
      : file_(file), header_(header), position_(blockStart + kFirstChainHeader) {}
  // The same, reading ahead: `window` (at least a header's size) takes as much of the
  // file from a header on as it holds, up to `fileSize`, and the headers that lie in it
  // are taken from there, so a chain of short links costs one read per window, not one
  // per header. The first read takes kFirstChainWindow bytes, each further one twice as
  // many as the one before, up to the window's size: a chain that ends near the block's
  // head costs one small read. A header that reaches past `fileSize` is still read by
  // itself.
  HeaderChainWalk(io::File& file, int64_t blockStart, std::span<uint8_t, kChainHeaderSize> header,
                  std::span<uint8_t> window, int64_t fileSize)
      : HeaderChainWalk(file, blockStart, header) {
    window_ = window;
    fileSize_ = fileSize;
  }

  // File position of the current header.
  int64_t position() const { return position_; }
  // Reads the current header and returns its nextOffset. A header past the end of the
  // file is a short read. The places are "seek header" and "read header".
  io::Result<uint32_t> readLink() {
    // A header in the window read last: inline, since a chain may have millions of them.
    if (position_ >= windowStart_ && position_ + kChainHeaderSize <= windowStart_ + windowLength_) {
      const uint8_t* inWindow = window_.data() + (position_ - windowStart_);
      std::memcpy(header_.data(), inWindow, kChainHeaderSize);
      // From the window, not the copy just stored: reading that back at once would wait.
      return decodeNextOffset(inWindow);
    }
    return readLinkFromFile();
  }
  // Moves on to the header `link` bytes after the current one.
  void follow(uint32_t link) { position_ += link; }

 private:
  // Reads the current header from the file, into a new window where there is one.
  io::Result<uint32_t> readLinkFromFile();

  io::File& file_;
  std::span<uint8_t, kChainHeaderSize> header_;
  int64_t position_;
  std::span<uint8_t> window_;
  int64_t fileSize_ = 0;
  int64_t windowStart_ = 0;   // file position of window_[0]
  int64_t windowLength_ = 0;  // bytes of window_ that hold the file; 0: nothing read yet
  int64_t nextRead_ = kFirstChainWindow;  // how much the next window read takes, at most
};

}  // namespace codec
