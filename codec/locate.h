// Finding the font block in the target file. Start-up calls locateFontBlock once; its
// three positions are what loading and the rebuild work from.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

struct BlockPositions {
  int32_t blockStart = -1;  // first byte of the signature
  int32_t chainEnd = 0;     // last ChainHeader's first byte + 16
  int32_t tailStart = 0;  // first non-0xFF byte at/after chainEnd, rounded up to 16 from blockStart
};

// Reading size of the header chain's read-ahead and of the tail scan; the caller's
// buffer of that size later holds the picture.
inline constexpr size_t kChunkSize = 60000;
// Reading size of the signature search, in a page-aligned buffer of its own for each of
// its threads: large aligned reads are what keeps the search as fast as the disk on a
// large file.
inline constexpr int64_t kSearchPiece = int64_t{1} << 20;
// The search's first read, on its own: a block near the start of the file (or where the
// rebuild's check expects it) is found by reading this much, not a piece per thread.
inline constexpr int64_t kFirstSearchPiece = int64_t{64} << 10;

// What the chain walk does with a header that lies wholly or partly past the end of the
// file: read it and fail with the short-read code, as start-up does, or refuse without
// reading, as the rebuild's check of its own output does (there a short read can only
// mean the disk failed, so it must not be mistaken for a broken chain).
enum class HeaderPastEnd { kShortRead, kRefuse };

// Reads `file` (open, positioned at 0) from the front (from `searchFrom`, see below): the
// signature search, the header chain walk and the tail scan. Takes the file and closes it before it
// returns, also on failure; a failed close is reported only when the search itself succeeded.
// `chunkBuffer` (at least kChunkSize bytes) is the read buffer and `headerBuffer` holds
// the last ChainHeader afterwards. `targetName` is used only in messages.
// Refuses, naming the file, a file without the signature, a chain that loops (a link
// of 0), a 0xFF run that reaches the end of the file, and any position it finds or
// computes (the signature, a header, chainEnd, tailStart) past kMaxPosition, naming
// that position; a file of 2 GiB or more is searched like any other. The header chain
// is read ahead through `chunkBuffer`, so short links cost no read each.
// A header beyond the end of the file is a short read (kShortRead). tailStart may lie
// past the end of the file; the rebuild refuses such a block (tailPastEnd), and so does
// the search where tailStart would also lie past kMaxPosition.
// `searchFrom` > 0 starts the signature search there, with the matcher in state 0, for a
// caller that knows the bytes before it cannot complete a signature (the rebuild's check:
// see checkRebuiltFile).
io::Result<BlockPositions> locateFontBlock(std::unique_ptr<io::File> file,
                                           const std::string& targetName,
                                           std::span<uint8_t> chunkBuffer,
                                           fontstore::RunTableTrailer& headerBuffer,
                                           HeaderPastEnd pastEnd = HeaderPastEnd::kShortRead,
                                           int64_t searchFrom = 0);

// The furthest file position the format's 32-bit signed offsets can hold.
inline constexpr int64_t kMaxPosition = INT32_MAX;

// Refuses `what` (named so: "The font block's tail") at `position` of `targetName` when
// the position lies past kMaxPosition; ok otherwise.
io::Status checkAddressable(const std::string& what, int64_t position,
                            const std::string& targetName);
// The refusal of a block whose tailStart lies past the end of the file.
io::Status tailPastEnd(const std::string& targetName);

// The signature matcher: state 0..4, the number of signature bytes matched so far.
// Feeds one byte; returns true when it completes the signature. The one fallback to
// a state other than 0 is state 2 meeting 'P', which gives state 1.
bool feedSignatureByte(int& state, uint8_t byte);

// Feeds `n` bytes to the matcher as feedSignatureByte would, one after the other, and
// returns the index of the byte that completes the signature, or -1. Much faster than
// feeding bytes one by one: it jumps between occurrences of the five bytes.
int64_t scanSignatureChunk(int& state, const uint8_t* data, size_t n);

// The first k = from + 64 i, with k + 64 <= n, whose positions k..k+63 hold a 'V' right
// after a 0x00 (the signature's last two bytes), or the first k past that range when
// none does. Requires: from >= 1. The scan uses an AVX2 form of this where it can.
size_t nextCandidateBlockPortable(const uint8_t* data, size_t from, size_t n);

}  // namespace codec
