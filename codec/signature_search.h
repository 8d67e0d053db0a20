// The signature search of locateFontBlock: where the matcher (feedSignatureByte), fed a
// file's bytes in state 0 from some position on, first completes the signature. A large
// file is read and scanned by several threads at once, each a piece at a time; the pieces
// are then settled in file order, so the outcome is the one reader's.
#pragma once

#include <cstdint>

#include "codec/locate.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

// Files from this size on are searched by more than one thread.
inline constexpr int64_t kParallelSearchFrom = int64_t{8} << 20;

// How many threads search `bytes` bytes: 1 below kParallelSearchFrom, up to 4 (1 in a
// build without threads).
int searchThreads(int64_t bytes);

// The position of the byte that completes the first signature in `file` from `from` on
// (up to `fileSize`), or -1 when none does. Reads pieces of `pieceBytes` from `from`,
// through buffers of that size, one per thread. With `threads` 1 that is one sequential
// read after a seek (places "locateFontBlock: seek" and "locateFontBlock: read"); with
// more, readAt from that many threads, which requires file.concurrentReads(). Either
// way a failed read is reported (at "locateFontBlock: read") only when no signature is
// completed before its piece, and then the first one in file order: what the sequential
// search would report.
// `firstPiece` > 0 reads that many bytes from `from` first, on their own and in turn
// (a seek and a read), before the pieces of `pieceBytes`: a signature near `from` is then
// found without reading a whole piece, nor starting the threads.
io::Result<int64_t> findSignatureEnd(io::File& file, int64_t fileSize, int64_t from, int threads,
                                     int64_t pieceBytes = kSearchPiece, int64_t firstPiece = 0);

}  // namespace codec
