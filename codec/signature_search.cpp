#include "codec/signature_search.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <map>
#include <mutex>

#include "io/aligned_buffer.h"
#include "io/worker_threads.h"

namespace codec {

using io::Result;
using io::Status;

int searchThreads(int64_t bytes) {
#if defined(__EMSCRIPTEN__)
  (void)bytes;
  return 1;
#else
  if (bytes < kParallelSearchFrom) return 1;
  if (bytes < 4 * kParallelSearchFrom) return 2;
  if (bytes < 8 * kParallelSearchFrom) return 3;
  return 4;
#endif
}

namespace {

// Reads [from, end) in turn, the first read `firstPiece` bytes when that is > 0, with
// the matcher in `state`, which the bytes leave as they leave it when there is no match.
Result<int64_t> searchSequentially(io::File& file, int64_t end, int64_t from, int64_t pieceBytes,
                                   int64_t firstPiece, int& state) {
  io::AlignedBuffer buffer(
      static_cast<size_t>(std::min(end - from, std::max(pieceBytes, firstPiece))));
  const std::span<uint8_t> chunk = buffer.span();
  if (from > 0) FB_RETURN_IF_ERROR(file.seek(from), "locateFontBlock: seek");
  for (int64_t p = from; p < end;) {
    const int64_t ask = p == from && firstPiece > 0 ? firstPiece : pieceBytes;
    size_t n = static_cast<size_t>(std::min(end - p, ask));
    FB_RETURN_IF_ERROR(file.read(chunk.first(n)), "locateFontBlock: read");
    int64_t i = scanSignatureChunk(state, chunk.data(), n);
    if (i >= 0) return p + i;
    p += static_cast<int64_t>(n);
  }
  return int64_t{-1};
}

// A piece scanned from state 0 settled for the matcher's real `state` at its start: the
// first match in it (or -1), with `state` left as its bytes leave it. The two runs of the
// matcher agree from the first byte after which their states are equal (soon, as a rule:
// any byte that is no part of the signature resets both), so only the bytes up to there
// are fed again, unless the run from state 0 matched among them.
int64_t settlePiece(int& state, const uint8_t* data, size_t n, int64_t fromZero, int zeroExit) {
  if (state == 0) {
    state = zeroExit;
    return fromZero;
  }
  int real = state;
  int zero = 0;
  for (size_t k = 0; k < n; ++k) {
    if (feedSignatureByte(real, data[k])) {
      state = 0;
      return static_cast<int64_t>(k);
    }
    if (feedSignatureByte(zero, data[k])) {
      state = real;
      const int64_t i = scanSignatureChunk(state, data + k + 1, n - k - 1);
      return i < 0 ? -1 : i + static_cast<int64_t>(k) + 1;
    }
    if (real == zero) {
      state = zeroExit;
      return fromZero;
    }
  }
  state = real;
  return -1;
}

// What a piece does to the matcher for each state it may be entered in (0 to 4): the
// first match in it (-1: none) and otherwise the state its bytes leave. With these the
// pieces are settled in file order without their bytes, so no thread waits for the one
// before it to finish, and each buffer is free again as soon as its piece is scanned.
struct PieceOutcome {
  bool read = true;  // false: the read failed (`failure`)
  Status failure;
  std::array<int64_t, 5> match{};
  std::array<int, 5> exit{};
};

PieceOutcome outcomeOf(const uint8_t* data, size_t n) {
  PieceOutcome o;
  int zeroExit = 0;
  const int64_t fromZero = scanSignatureChunk(zeroExit, data, n);
  for (size_t s = 0; s < o.match.size(); ++s) {
    int state = static_cast<int>(s);
    o.match[s] = settlePiece(state, data, n, fromZero, zeroExit);
    o.exit[s] = state;
  }
  return o;
}

// Reads the piece at `position` into `buffer` (its size) and gives its outcome.
PieceOutcome readPiece(io::File& file, int64_t position, std::span<uint8_t> buffer) {
  PieceOutcome outcome;
  Status read = file.readAt(position, buffer);
  if (read.ok()) return outcomeOf(buffer.data(), buffer.size());
  outcome.read = false;
  outcome.failure = read;
  return outcome;
}

// How far ahead of the first piece not yet settled a piece may be read: the outcomes
// waiting to be settled stay few, however slow one read is.
constexpr int64_t kPiecesAhead = 32;

// From `from` on, the matcher in `state` there.
Result<int64_t> searchInParallel(io::File& file, int64_t fileSize, int64_t from, int threads,
                                 int64_t pieceBytes, int state) {
  const int64_t pieces = (fileSize - from + pieceBytes - 1) / pieceBytes;
  std::mutex mutex;
  std::condition_variable advanced;
  int64_t taken = 0;      // pieces handed out
  int64_t unsettled = 0;  // the first piece not yet settled; `state` is the matcher's there
  int waiting = 0;        // threads waiting for `unsettled` to move on
  std::map<int64_t, PieceOutcome> done;  // outcomes of pieces after `unsettled`
  bool decided = false;                  // a match or a failed read settled the search
  int64_t found = -1;
  Status failure;

  // Settles the pieces from `unsettled` on whose outcomes are in. Holds the lock.
  auto settle = [&] {
    for (auto it = done.find(unsettled); !decided && it != done.end(); it = done.find(unsettled)) {
      const PieceOutcome& o = it->second;
      const auto entry = static_cast<size_t>(state);
      if (!o.read) {
        failure = o.failure.at("locateFontBlock: read");
        decided = true;
      } else if (o.match[entry] >= 0) {
        found = from + unsettled * pieceBytes + o.match[entry];
        decided = true;
      }
      state = o.exit[entry];
      done.erase(it);
      ++unsettled;
    }
    if (waiting > 0) advanced.notify_all();
  };

  io::runOnWorkers(threads, [&](int) {
    std::unique_ptr<io::AlignedBuffer> buffer;
    for (;;) {
      int64_t piece;
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        advanced.wait(lock, [&] { return decided || taken < unsettled + kPiecesAhead; });
        --waiting;
        if (decided || taken == pieces) return;
        piece = taken++;
      }
      if (buffer == nullptr) buffer = std::make_unique<io::AlignedBuffer>(pieceBytes);
      const int64_t p = from + piece * pieceBytes;
      const size_t n = static_cast<size_t>(std::min(fileSize - p, pieceBytes));
      PieceOutcome outcome = readPiece(file, p, buffer->span().first(n));
      std::lock_guard<std::mutex> lock(mutex);
      if (decided) return;
      done.emplace(piece, std::move(outcome));
      settle();
    }
  });
  if (!failure.ok()) return failure;
  return found;
}

}  // namespace

Result<int64_t> findSignatureEnd(io::File& file, int64_t fileSize, int64_t from, int threads,
                                 int64_t pieceBytes, int64_t firstPiece) {
  int state = 0;
  if (threads <= 1 || fileSize - from <= firstPiece + pieceBytes) {
    return searchSequentially(file, fileSize, from, pieceBytes, firstPiece, state);
  }
  if (firstPiece > 0) {
    FB_ASSIGN_OR_RETURN(const int64_t end,
                        searchSequentially(file, from + firstPiece, from, firstPiece, 0, state),
                        "");
    if (end >= 0) return end;
    from += firstPiece;
  }
  return searchInParallel(file, fileSize, from, threads, pieceBytes, state);
}

}  // namespace codec
