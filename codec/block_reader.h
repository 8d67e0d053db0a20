// Reads of the font block through one window: the loader asks for a few hundred small
// pieces (headers, run records, each glyph's bitmap groups), nearly all of them within the
// block's first few hundred KiB, so one read of a window serves them from memory instead
// of a seek and a read each. Where the loader knows the range its next pieces lie in, the
// window takes just that range.
#pragma once

#include <cstdint>
#include <span>

#include "io/aligned_buffer.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

class BlockReader {
 public:
  // Reads `file` (open) through a window of `windowSize` bytes.
  BlockReader(io::File& file, size_t windowSize) : file_(file), window_(windowSize) {}

  // As io::File's seek and read: read fills all of `buffer` from the position and moves
  // the position on. A piece outside the window read last loads the window from there
  // (up to the end of the file). A piece the file cannot give whole is read from the
  // file itself, so that it fails as that read fails (kShortRead at the end).
  io::Status seek(int64_t position);
  io::Status read(std::span<uint8_t> buffer);
  // Says that the pieces read next lie in [from, to), as far as the caller knows: a piece
  // there that is not in the window loads the window with that range alone (as much of it
  // as the window holds and the file has), not a whole window from the piece on. Reads
  // nothing itself.
  void expect(int64_t from, int64_t to) {
    expectFrom_ = from;
    expectTo_ = to;
  }

 private:
  io::File& file_;
  io::AlignedBuffer window_;
  int64_t position_ = 0;
  int64_t fileSize_ = -1;                  // known once the window was first loaded
  int64_t windowStart_ = 0;                // file position of window_[0]
  int64_t windowLength_ = 0;               // bytes of the window that hold the file
  int64_t expectFrom_ = 0, expectTo_ = 0;  // the range expected; empty: none
};

}  // namespace codec
