#include "codec/locate.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "codec/block_format.h"
#include "codec/header_chain.h"
#include "codec/signature_search.h"

namespace codec {

using io::Result;
using io::Status;

bool feedSignatureByte(int& state, uint8_t byte) {
  if (byte == kSignature[static_cast<size_t>(state)]) {
    if (state == 4) {
      state = 0;
      return true;
    }
    ++state;
  } else if (state == 2 && byte == 'P') {
    state = 1;
  } else {
    state = 0;
  }
  return false;
}

size_t nextCandidateBlockPortable(const uint8_t* data, size_t from, size_t n) {
  size_t k = from;
  for (; k + 64 <= n; k += 64) {
    uint64_t any = 0;
    for (size_t j = 0; j < 64; j += 8) {
      uint64_t last, before;
      std::memcpy(&last, data + k + j, 8);
      std::memcpy(&before, data + k + j - 1, 8);
      // Bytes equal to 'V' in `last` and to 0 in `before` become 0 in both terms.
      const uint64_t x = (last ^ 0x5656565656565656ull) | before;
      any |= (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
    }
    if (any != 0) return k;
  }
  return k;
}

namespace {

// This loop is how fast a large target file opens, so on x86-64 it uses AVX2 where the
// processor has it.
#if defined(__x86_64__)
__attribute__((target("avx2"))) size_t nextCandidateBlockAvx2(const uint8_t* data, size_t from,
                                                              size_t n) {
  const __m256i v = _mm256_set1_epi8('V');
  const __m256i zero = _mm256_setzero_si256();
  size_t k = from;
  for (; k + 64 <= n; k += 64) {
    const auto p = reinterpret_cast<const __m256i*>(data + k);
    const auto q = reinterpret_cast<const __m256i*>(data + k - 1);
    const __m256i a = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(p), v),
                                       _mm256_cmpeq_epi8(_mm256_loadu_si256(q), zero));
    const __m256i b = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(p + 1), v),
                                       _mm256_cmpeq_epi8(_mm256_loadu_si256(q + 1), zero));
    if (!_mm256_testz_si256(_mm256_or_si256(a, b), _mm256_or_si256(a, b))) return k;
  }
  return k;
}
#endif

size_t nextCandidateBlock(const uint8_t* data, size_t from, size_t n) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return nextCandidateBlockAvx2(data, from, n);
#endif
  return nextCandidateBlockPortable(data, from, n);
}

// A byte that can be no part of the signature puts the matcher back to state 0.
bool resetsMatcher(uint8_t b) { return b != 'P' && b != 'M' && b != 0x00 && b != 'V'; }

}  // namespace

// A match needs the five signature bytes in a row, so the chunk is searched for them
// (by their last byte, sixteen bytes at a time) and each occurrence is checked by
// running the matcher from the last byte that surely left it in state 0: the matcher's
// odd fallback rejects some occurrences.
int64_t scanSignatureChunk(int& state, const uint8_t* data, size_t n) {
  size_t i = 0;
  for (; state != 0 && i < n; ++i) {  // a signature begun in the chunk before
    if (feedSignatureByte(state, data[i])) return static_cast<int64_t>(i);
  }
  // From `known` on, the matcher started this chunk's search in state 0.
  const size_t known = i;
  // True when the matcher is in state 0 after data[q - 1], whatever came before: after a
  // byte that is no part of the signature, after 'V', and after 0x00 or 'M' that does not
  // follow the signature byte before it (so a run of zeros is not replayed byte by byte).
  auto zeroAfter = [&](size_t q) {
    const uint8_t b = data[q - 1];
    if (resetsMatcher(b) || b == 'V') return true;
    if (b == 'P') return false;
    return q - 1 == known || data[q - 2] != (b == 'M' ? uint8_t{'P'} : uint8_t{'M'});
  };
  auto replayFrom = [&](size_t end) {
    size_t q = end;
    while (q > known && !zeroAfter(q)) --q;
    return q;
  };
  // Checks the occurrence that would end at `last`; true when the matcher accepts it.
  auto matchesAt = [&](size_t last) {
    if (last < known + 4 || data[last - 1] != 0x00 || data[last - 2] != 'M' ||
        data[last - 3] != 'P' || data[last - 4] != 'P') {
      return false;
    }
    int s = 0;
    for (size_t k = replayFrom(last - 4); k <= last; ++k) {
      if (feedSignatureByte(s, data[k])) return k == last;
    }
    return false;
  };

  size_t k = known + 4;
  while ((k = nextCandidateBlock(data, k, n)) + 64 <= n) {
    for (size_t j = 0; j < 64; ++j) {
      if (data[k + j] == 'V' && matchesAt(k + j)) return static_cast<int64_t>(k + j);
    }
    k += 64;
  }
  for (; k < n; ++k) {
    if (data[k] == 'V' && matchesAt(k)) return static_cast<int64_t>(k);
  }
  // No match in this chunk: leave the state its last bytes give.
  for (size_t q = replayFrom(n); q < n; ++q) feedSignatureByte(state, data[q]);
  return -1;
}

namespace {

// What the tail scan's first pass reads: the 0xFF run behind a chain is short, as a rule.
constexpr size_t kFirstTailRead = 8 * 1024;

// Index of the first byte that is not 0xFF, or -1.
int64_t firstNonFF(const uint8_t* data, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, data + i, 8);
    if (w != ~uint64_t{0}) break;
  }
  for (; i < n; ++i) {
    if (data[i] != 0xFF) return static_cast<int64_t>(i);
  }
  return -1;
}

// 1. Signature search from `from` (0, or where the caller knows the matcher starts in
// state 0), by several threads on a large file whose reads they may share. Returns
// blockStart.
Result<int32_t> findSignature(io::File& file, const std::string& name, int64_t fileSize,
                              int64_t from) {
  const int threads = file.concurrentReads() ? searchThreads(fileSize - from) : 1;
  // Half pieces with more threads keep the command within its memory.
  const int64_t piece = threads > 1 ? kSearchPiece / 2 : kSearchPiece;
  FB_ASSIGN_OR_RETURN(const int64_t end,
                      findSignatureEnd(file, fileSize, from, threads, piece, kFirstSearchPiece),
                      "");
  if (end < 0) return Status::refused("No font block (signature PPM.V) in " + name);
  const int64_t blockStart = end - 4;
  FB_RETURN_IF_ERROR(checkAddressable("The font block's signature", blockStart, name), "");
  return static_cast<int32_t>(blockStart);
}

// 2. Header chain walk, reading ahead through `chunk`. Returns chainEnd. Links are
// relative and only go forward, so a link of 0 is the one way the chain can repeat
// itself; it would be walked for ever.
Result<int32_t> walkToChainEnd(io::File& file, const std::string& name, int32_t blockStart,
                               int64_t fileSize, std::span<uint8_t, kChainHeaderSize> header,
                               std::span<uint8_t> chunk, HeaderPastEnd pastEnd) {
  HeaderChainWalk chain(file, blockStart, header, chunk, fileSize);
  for (;;) {
    // A chain of short links has millions of headers: nothing but these compares for each.
    if (chain.position() > kMaxPosition) {
      return checkAddressable("A header of the font block's chain", chain.position(), name);
    }
    // Otherwise a header past the end of the file fails its read with the short-read code.
    if (pastEnd == HeaderPastEnd::kRefuse && chain.position() + kChainHeaderSize > fileSize) {
      return Status::refused(
          "Header chain of the font block leads past the end of the file (a header at offset " +
          std::to_string(chain.position()) + ") in " + name);
    }
    FB_ASSIGN_OR_RETURN(const uint32_t link, chain.readLink(), "locateFontBlock");
    if (link == kChainEndMark) {
      const int64_t chainEnd = chain.position() + kChainEndInHeader;
      FB_RETURN_IF_ERROR(checkAddressable("The font block's chain end", chainEnd, name), "");
      return static_cast<int32_t>(chainEnd);
    }
    if (link == 0) {
      return Status::refused("Header chain of the font block loops (a link of 0 at offset " +
                             std::to_string(chain.position()) + ") in " + name);
    }
    chain.follow(link);
  }
}

// 3. Tail scan: the first byte after chainEnd that is not 0xFF, moved on to the next
// 16-byte boundary from blockStart. Returns tailStart. A run that goes on past the
// furthest position the format can address is not followed further.
// Passes of kChunkSize bytes (fewer at the end of the file); the first one's read is
// split, its first kFirstTailRead bytes read and scanned on their own, so that a short
// run costs one small read.
Result<int32_t> findTail(io::File& file, const std::string& name, int32_t blockStart,
                         int32_t chainEnd, std::span<uint8_t> chunk) {
  FB_RETURN_IF_ERROR(file.seek(chainEnd), "locateFontBlock: seek tail");
  for (int64_t q = chainEnd;;) {
    FB_ASSIGN_OR_RETURN(const int64_t size, file.size(), "locateFontBlock: size");
    if (q >= size) break;
    FB_RETURN_IF_ERROR(checkAddressable("The 0xFF run behind the font block's header chain, "
                                        "still going on",
                                        q, name),
                       "");
    size_t n = static_cast<size_t>(std::min<int64_t>(size - q, static_cast<int64_t>(chunk.size())));
    int64_t k = -1;
    for (size_t done = 0; done < n && k < 0;) {
      const size_t part = q == chainEnd && done == 0 ? std::min(n, kFirstTailRead) : n - done;
      FB_RETURN_IF_ERROR(file.read(chunk.subspan(done, part)), "locateFontBlock: read tail");
      k = firstNonFF(chunk.data() + done, part);
      if (k >= 0) k += static_cast<int64_t>(done);
      done += part;
    }
    if (k >= 0) {
      int64_t tail = q + k;
      int64_t misalign = (tail - blockStart) % kTailAlignment;
      if (misalign != 0) tail += kTailAlignment - misalign;
      // Rounded up past the end of the file, the tail is refused as the rebuild refuses
      // it, here already where the position would not fit.
      if (tail > kMaxPosition && tail > size) return tailPastEnd(name);
      FB_RETURN_IF_ERROR(checkAddressable("The font block's tail", tail, name), "");
      return static_cast<int32_t>(tail);
    }
    q += static_cast<int64_t>(n);
  }
  return Status::refused(
      "No data after the 0xFF run behind the font block: the run reaches the end of " + name);
}

Result<BlockPositions> search(io::File& file, const std::string& name,
                              std::span<uint8_t> chunkBuffer, fontstore::RunTableTrailer& header,
                              HeaderPastEnd pastEnd, int64_t searchFrom) {
  const std::span<uint8_t> chunk = chunkBuffer.first(std::min(chunkBuffer.size(), kChunkSize));
  FB_ASSIGN_OR_RETURN(const int64_t fileSize, file.size(), "locateFontBlock: size");
  BlockPositions pos;
  FB_ASSIGN_OR_RETURN(pos.blockStart, findSignature(file, name, fileSize, searchFrom), "");
  FB_ASSIGN_OR_RETURN(pos.chainEnd,
                      walkToChainEnd(file, name, pos.blockStart, fileSize, header, chunk, pastEnd),
                      "");
  FB_ASSIGN_OR_RETURN(pos.tailStart, findTail(file, name, pos.blockStart, pos.chainEnd, chunk), "");
  return pos;
}

}  // namespace

Status checkAddressable(const std::string& what, int64_t position, const std::string& targetName) {
  if (position <= kMaxPosition) return Status();
  return Status::refused(what + " at offset " + std::to_string(position) + " lies past offset " +
                         std::to_string(kMaxPosition) +
                         ", the furthest the font block format can address, in " + targetName);
}

Status tailPastEnd(const std::string& targetName) {
  return Status::refused("The font block's tail position lies past the end of " + targetName);
}

Result<BlockPositions> locateFontBlock(std::unique_ptr<io::File> file,
                                       const std::string& targetName,
                                       std::span<uint8_t> chunkBuffer,
                                       fontstore::RunTableTrailer& headerBuffer,
                                       HeaderPastEnd pastEnd, int64_t searchFrom) {
  return io::runAndClose(std::move(file), "locateFontBlock: close", [&](io::File& f) {
    return search(f, targetName, chunkBuffer, headerBuffer, pastEnd, searchFrom);
  });
}

}  // namespace codec
