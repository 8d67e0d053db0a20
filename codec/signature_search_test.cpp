#include "codec/signature_search.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/memory_file_system.h"
#include "testkit/test_directory.h"

namespace codec {
namespace {

using namespace std::string_literals;

// The reference: the matcher fed one byte after the other from `from`, in state 0.
int64_t byteByByte(const std::vector<uint8_t>& bytes, int64_t from) {
  int state = 0;
  for (size_t i = static_cast<size_t>(from); i < bytes.size(); ++i) {
    if (feedSignatureByte(state, bytes[i])) return static_cast<int64_t>(i);
  }
  return -1;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Inputs that make the pieces' starting states matter: the matcher's state after a run
// of 'P' depends on the run's length, however long, and its other states need the
// signature's bytes before them.
std::vector<std::vector<uint8_t>> adversarialInputs() {
  std::vector<std::vector<uint8_t>> inputs;
  for (const std::string& s :
       {""s, "P"s, "PPM\0"s, "PPM\0V"s, "xPPM\0V"s, "PPPM\0V"s, "PPPPM\0V"s, "PPMPPM\0V"s,
        "PPM\0PPM\0V"s, "PPM\0\0PPM\0V"s, "PPM\0VPPM\0V"s, "PPPPPPPPPPPPPPPPM\0VxPPM\0V"s}) {
    inputs.push_back(bytesOf(s));
  }
  for (size_t run : {1u, 2u, 15u, 16u, 17u, 40u, 41u, 200u, 201u}) {
    inputs.push_back(bytesOf(std::string(run, 'P') + "M\0V"s + std::string(30, 'x')));
    inputs.push_back(bytesOf(std::string(run, '\0') + std::string(run, 'P') + "M\0V"s));
    inputs.push_back(bytesOf(std::string(run, 'P') + "M\0xPPM\0V"s));
  }
  // One signature at every position of a file that spans several pieces, at the end too.
  for (size_t at = 0; at + 5 <= 80; ++at) {
    std::vector<uint8_t> f(80, 'x');
    const std::string sig = "PPM\0V"s;
    std::copy(sig.begin(), sig.end(), f.begin() + static_cast<long>(at));
    inputs.push_back(f);
  }
  // Random bytes over the signature's alphabet, with several matches as a rule.
  uint32_t seed = 2024;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const uint8_t alphabet[] = {'P', 'P', 'P', 'M', 0x00, 'V', 'x'};
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> f(next() % 600);
    for (uint8_t& b : f) b = alphabet[next() % sizeof alphabet];
    inputs.push_back(f);
  }
  return inputs;
}

struct Searched {
  io::Result<int64_t> end;
  std::vector<std::string> log;
};

Searched searchInMemory(const std::vector<uint8_t>& bytes, int64_t from, int threads,
                        int64_t piece) {
  testkit::MemoryFileSystem fs;
  fs.setConcurrentReads(true);
  fs.put("T.DAT", bytes);
  auto file = fs.openExisting("T.DAT");
  fs.clearLog();
  auto end = findSignatureEnd(**file, static_cast<int64_t>(bytes.size()), from, threads, piece);
  return {end, fs.log()};
}

// Every piece size and thread count finds the first match that the byte matcher does:
// across every piece boundary, from 0 and from a later position.
TEST(SignatureSearch, AgreesWithByteMatcherInMemory) {
  const auto inputs = adversarialInputs();
  for (size_t k = 0; k < inputs.size(); ++k) {
    const std::vector<uint8_t>& f = inputs[k];
    for (int64_t from : {int64_t{0}, int64_t{1}, int64_t{7}}) {
      if (from > static_cast<int64_t>(f.size())) continue;
      const int64_t expected = byteByByte(f, from);
      for (int64_t piece : {1, 3, 5, 16}) {
        for (int threads : {1, 3}) {
          auto r = searchInMemory(f, from, threads, piece);
          ASSERT_TRUE(r.end.ok()) << r.end.status().report();
          ASSERT_EQ(*r.end, expected) << "input " << k << ", from " << from << ", piece " << piece
                                      << ", threads " << threads;
        }
      }
    }
  }
}

class SignatureSearchOnDisk : public testkit::TestDirectory {};

TEST_F(SignatureSearchOnDisk, AgreesWithByteMatcher) {
  const auto inputs = adversarialInputs();
  for (size_t k = 0; k < inputs.size(); k += 3) {
    const std::vector<uint8_t>& f = inputs[k];
    std::ofstream(path("T.DAT"), std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    const int64_t expected = byteByByte(f, 0);
    for (int64_t piece : {3, 16}) {
      auto file = fs_.openExisting(path("T.DAT"));
      ASSERT_TRUE(file.ok());
      auto r = findSignatureEnd(**file, static_cast<int64_t>(f.size()), 0, 3, piece);
      ASSERT_TRUE(r.ok()) << r.status().report();
      ASSERT_EQ(*r, expected) << "input " << k << ", piece " << piece;
    }
  }
}

// Whichever read fails, the outcome is the sequential search's: the match when it lies
// in a piece before the failed one, otherwise that read's failure. The threads read in no
// fixed order, so the failed piece is taken from the log.
TEST(SignatureSearch, FailedReadAfterTheMatchIsNotReported) {
  constexpr int64_t kPiece = 64;
  struct Case {
    const char* name;
    int64_t signatureAt;  // -1: none
    bool shortRead;
  } cases[] = {
      {"no signature", -1, false},
      {"signature in piece 3", 3 * kPiece + 10, false},
      {"signature across pieces 5 and 6", 6 * kPiece - 2, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f(12 * kPiece, 'x');
    if (c.signatureAt >= 0) {
      const std::string sig = "PPM\0V"s;
      std::copy(sig.begin(), sig.end(), f.begin() + c.signatureAt);
    }
    const int64_t expectedEnd = c.signatureAt < 0 ? -1 : c.signatureAt + 4;
    for (int repeat = 0; repeat < 5; ++repeat) {
      for (int64_t n = 1; n <= 12; ++n) {
        SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(n));
        testkit::MemoryFileSystem fs;
        fs.setConcurrentReads(true);
        fs.put("T.DAT", f);
        auto file = fs.openExisting("T.DAT");
        const int64_t before = fs.operationCount();
        fs.clearLog();
        if (c.shortRead) {
          fs.shortenOperation(before + n);
        } else {
          fs.failOperation(before + n, EIO);
        }
        auto r = findSignatureEnd(**file, static_cast<int64_t>(f.size()), 0, 4, kPiece);
        int64_t failedPiece = INT64_MAX;
        if (static_cast<size_t>(n) <= fs.log().size()) {
          const std::string& entry = fs.log()[static_cast<size_t>(n - 1)];
          ASSERT_EQ(entry.rfind("readAt ", 0), 0u) << entry;
          failedPiece = std::stoll(entry.substr(7)) / kPiece;
        }
        if (expectedEnd >= 0 && expectedEnd / kPiece < failedPiece) {
          ASSERT_TRUE(r.ok()) << r.status().report();
          EXPECT_EQ(*r, expectedEnd);
        } else if (failedPiece != INT64_MAX) {
          ASSERT_FALSE(r.ok());
          EXPECT_EQ(r.status().report(), "File error " +
                                             std::to_string(c.shortRead ? io::kShortRead : EIO) +
                                             " at locateFontBlock: read");
        } else {
          ASSERT_TRUE(r.ok()) << r.status().report();
          EXPECT_EQ(*r, expectedEnd);
        }
      }
    }
  }
}

// Short of a few pieces, and with one thread, the search reads as one reader does: a
// seek and reads in turn, which the fault numbers of other tests count on.
TEST(SignatureSearch, OneThreadReadsInTurn) {
  std::vector<uint8_t> f(300, 'x');
  auto one = searchInMemory(f, 10, 1, 128);
  EXPECT_EQ(one.log, (std::vector<std::string>{"seek 10", "read 128", "read 128", "read 34"}));
  auto fits = searchInMemory(f, 0, 4, 300);
  EXPECT_EQ(fits.log, (std::vector<std::string>{"read 300"}));
}

TEST(SignatureSearch, ThreadsBySize) {
  EXPECT_EQ(searchThreads(kParallelSearchFrom - 1), 1);
#if defined(__EMSCRIPTEN__)
  EXPECT_EQ(searchThreads(int64_t{256} << 20), 1);  // no threads there
#else
  EXPECT_GT(searchThreads(int64_t{256} << 20), 1);
#endif
  EXPECT_LE(searchThreads(int64_t{1} << 40), 4);
}

}  // namespace
}  // namespace codec
