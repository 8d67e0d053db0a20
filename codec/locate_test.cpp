#include "codec/locate.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace codec {
namespace {

using testkit::putBe24;
using testkit::TargetFixture;

struct Located {
  io::Result<BlockPositions> result;
  std::vector<std::string> log;
};

Located locate(const std::vector<uint8_t>& bytes) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", bytes);
  auto file = fs.openExisting("T.DAT");
  std::vector<uint8_t> chunk(64000);
  fontstore::RunTableTrailer header{};
  fs.clearLog();
  auto r = locateFontBlock(std::move(*file), "T.DAT", chunk, header);
  return {r, fs.log()};
}

// A minimal block head: the signature at `at` and one chain header at 592 that ends
// the chain, followed by data, so that the tail scan stops at `at` + 624.
std::vector<uint8_t> minimalFile(size_t at, size_t size = 2000) {
  std::vector<uint8_t> f(size, 0x00);
  const uint8_t sig[5] = {'P', 'P', 'M', 0, 'V'};
  std::copy(sig, sig + 5, f.begin() + static_cast<long>(at));
  std::fill(f.begin() + static_cast<long>(at + 608), f.begin() + static_cast<long>(at + 624), 0xFF);
  return f;
}

// Position of the byte that completes the signature, or -1.
int match(const std::string& bytes) {
  int state = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (feedSignatureByte(state, static_cast<uint8_t>(bytes[i]))) return static_cast<int>(i);
  }
  return -1;
}

TEST(Locate, SignatureStateMachine) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes;
    int end;
  } cases[] = {
      {"plain", "PPM\0V"s, 4},
      {"one extra P", "PPPM\0V"s, -1},
      {"two extra P", "PPPPM\0V"s, 6},
      {"P in state 3 resets to 0", "PPMPPM\0V"s, -1},
      {"then a whole one", "PPMPPM\0VPPM\0V"s, 12},
      {"P in state 4 resets to 0", "PPM\0PPM\0V"s, -1},
      {"broken then whole", "PPM\0XPPM\0V"s, 9},
      {"lower case", "ppm\0v"s, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(match(c.bytes), c.end) << c.name;
}

TEST(Locate, ChunkScanAgreesWithByteMatcher) {
  // Random bytes over the signature's alphabet, cut into chunks of random sizes: the
  // fast scan must report the same first match, and carry the same state, as feeding
  // the bytes one by one.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  const uint8_t alphabet[] = {'P', 'P', 'P', 'M', 0x00, 'V', 'x'};
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> data(200 + next() % 3000);
    for (uint8_t& b : data) b = alphabet[next() % sizeof alphabet];
    int byteState = 0;
    int64_t expected = -1;
    for (size_t i = 0; i < data.size() && expected < 0; ++i) {
      if (feedSignatureByte(byteState, data[i])) expected = static_cast<int64_t>(i);
    }
    int state = 0;
    int64_t found = -1;
    for (size_t at = 0; at < data.size() && found < 0;) {
      size_t n = std::min<size_t>(1 + next() % 40, data.size() - at);
      int64_t i = scanSignatureChunk(state, data.data() + at, n);
      if (i >= 0) found = static_cast<int64_t>(at) + i;
      at += n;
    }
    ASSERT_EQ(found, expected) << "round " << round;
    if (expected < 0) {
      ASSERT_EQ(state, byteState) << "round " << round;
    }
  }
}

TEST(Locate, PortableCandidateSearchFindsFirstBlock) {
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> data(1 + next() % 2000, 'x');
    for (int i = 0; i < 3; ++i) data[next() % data.size()] = (next() & 1) ? 'V' : 0x00;
    const size_t from = 1 + next() % 100;
    size_t expected = from;
    for (; expected + 64 <= data.size(); expected += 64) {
      bool hit = false;
      for (size_t j = expected; j < expected + 64; ++j)
        hit |= data[j] == 'V' && data[j - 1] == 0x00;
      if (hit) break;
    }
    ASSERT_EQ(nextCandidateBlockPortable(data.data(), from, data.size()), expected)
        << "round " << round;
  }
}

TEST(Locate, SignaturePositions) {
  struct Case {
    const char* name;
    int64_t at;
  } cases[] = {
      {"at offset 0", 0},
      {"first two bytes end a piece", kSearchPiece - 2},
      {"last byte starts a piece", kSearchPiece - 4},
      {"in the second piece", kSearchPiece + 10001},
  };
  for (const Case& c : cases) {
    auto r = locate(minimalFile(static_cast<size_t>(c.at), static_cast<size_t>(c.at) + 3000));
    ASSERT_TRUE(r.result.ok()) << c.name << ": " << r.result.status().report();
    EXPECT_EQ(r.result->blockStart, static_cast<int32_t>(c.at)) << c.name;
    EXPECT_EQ(r.result->chainEnd, static_cast<int32_t>(c.at + 608)) << c.name;
    EXPECT_EQ(r.result->tailStart, static_cast<int32_t>(c.at + 624)) << c.name;
  }
}

TEST(Locate, FirstOfTwoSignaturesAndSearchStopsAtIt) {
  std::vector<uint8_t> f = minimalFile(10, 3 * kSearchPiece);
  const uint8_t sig[5] = {'P', 'P', 'M', 0, 'V'};
  std::copy(sig, sig + 5, f.begin() + kSearchPiece + 150000);
  auto r = locate(f);
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(r.result->blockStart, 10);
  // Only the small first piece was read by the search; the chain and the 0xFF run
  // behind it, short, cost one small read each.
  EXPECT_EQ(r.log, (std::vector<std::string>{"size", "read " + std::to_string(kFirstSearchPiece),
                                             "seek 602", "read 8192", "seek 618", "size",
                                             "read 8192", "close"}));
}

// The first piece, then whole pieces to the end, the last one what is left.
TEST(Locate, ReadsFirstPieceThenWholePiecesWithoutAnEmptyRead) {
  auto r = locate(std::vector<uint8_t>(2 * kSearchPiece, 'x'));
  ASSERT_FALSE(r.result.ok());
  EXPECT_TRUE(r.result.status().isRefused());
  EXPECT_NE(r.result.status().text().find("T.DAT"), std::string::npos);
  EXPECT_EQ(r.log, (std::vector<std::string>{
                       "size", "read " + std::to_string(kFirstSearchPiece),
                       "read " + std::to_string(kSearchPiece),
                       "read " + std::to_string(kSearchPiece - kFirstSearchPiece), "close"}));
}

// The chain's read ahead starts small and doubles up to the chunk's size; the tail scan
// reads its first pass in two, a small read and the rest of the pass, and goes on in
// whole passes.
TEST(Locate, ChainAndTailReadsGrowFromASmallFirstRead) {
  constexpr size_t kSize = 200000;
  std::vector<uint8_t> f(kSize, 0x00);
  const uint8_t sig[5] = {'P', 'P', 'M', 0, 'V'};
  std::copy(sig, sig + 5, f.begin());
  putBe24(f, 592 + 21, 40000);  // the second header, 40000 bytes on, ends the chain
  putBe24(f, 40592 + 21, 0xFFFFFF);
  std::fill(f.begin() + 40608, f.begin() + 40608 + 70000, 0xFF);
  auto r = locate(f);
  ASSERT_TRUE(r.result.ok()) << r.result.status().report();
  EXPECT_EQ(r.result->chainEnd, 40608);
  EXPECT_EQ(r.result->tailStart, 40608 + 70000);
  const std::vector<std::string> expected = {
      "size",       "read " + std::to_string(kFirstSearchPiece),
      "seek 592",   "read 8192",
      "seek 40592", "read 16384",
      "seek 40608", "size",
      "read 8192",  "read 51808",
      "size",       "read 60000",
      "close"};
  EXPECT_EQ(r.log, expected);
}

// From a given position the search reads on from there and finds a signature there; one
// that would need bytes before it is not found.
TEST(Locate, SearchFromAPositionStartsThereInStateZero) {
  std::vector<uint8_t> f = minimalFile(5000, 20000);
  struct Case {
    int64_t from;
    bool found;
  } cases[] = {{4000, true}, {5000, true}, {5001, false}};
  for (const Case& c : cases) {
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", f);
    auto file = fs.openExisting("T.DAT");
    ASSERT_TRUE(file.ok());
    std::vector<uint8_t> chunk(kChunkSize);
    fontstore::RunTableTrailer header{};
    fs.clearLog();
    auto r = locateFontBlock(std::move(*file), "T.DAT", chunk, header, HeaderPastEnd::kShortRead,
                             c.from);
    EXPECT_EQ(r.ok(), c.found) << c.from;
    if (r.ok()) {
      EXPECT_EQ(r->blockStart, 5000);
    }
    ASSERT_GE(fs.log().size(), 3u);
    EXPECT_EQ(fs.log()[1], "seek " + std::to_string(c.from)) << c.from;
    EXPECT_EQ(fs.log()[2], "read " + std::to_string(20000 - c.from)) << c.from;
  }
}

TEST(Locate, ChainLinksAreRelative) {
  std::vector<uint8_t> f = minimalFile(32);
  std::fill(f.begin() + 32 + 608, f.begin() + 32 + 624, 0x00);
  putBe24(f, 32 + 592 + 21, 256);
  std::fill(f.begin() + 32 + 848 + 16, f.begin() + 32 + 848 + 32, 0xFF);
  auto r = locate(f);
  ASSERT_TRUE(r.result.ok());
  EXPECT_EQ(r.result->chainEnd, 32 + 864);
}

TEST(Locate, ChainBehindTheBlockFromFixture) {
  TargetFixture t = TargetFixture::typical();
  t.prefix = 37;
  t.headerGaps = {40, 3, 100};
  t.ffRun = 70000;  // the run crosses a chunk boundary
  auto r = locate(t.build());
  ASSERT_TRUE(r.result.ok()) << r.result.status().report();
  EXPECT_EQ(r.result->blockStart, 37);
  EXPECT_EQ(r.result->chainEnd, static_cast<int32_t>(t.chainEnd()));
  EXPECT_EQ(r.result->tailStart, static_cast<int32_t>(t.tailStart()));
}

TEST(Locate, TailScanAndRounding) {
  struct Case {
    const char* name;
    size_t firstData;  // offset from blockStart of the first non-0xFF byte
    size_t expectedTail;
  } cases[] = {
      {"rounds 700 up to 704", 700, 704},
      {"704 is on a boundary", 704, 704},
      {"inside the last header's bytes 16..20", 610, 624},
      {"the header's own byte 16", 608, 608},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = minimalFile(5, 3000);
    if (c.firstData > 624)
      std::fill(f.begin() + 5 + 624, f.begin() + 5 + static_cast<long>(c.firstData), 0xFF);
    f[5 + c.firstData] = 0x01;
    auto r = locate(f);
    ASSERT_TRUE(r.result.ok()) << c.name;
    EXPECT_EQ(r.result->tailStart, static_cast<int32_t>(5 + c.expectedTail)) << c.name;
  }
}

TEST(Locate, RefusesBrokenFiles) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool refused;  // otherwise a file error
    int code;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", {}, true, 0});
  {
    std::vector<uint8_t> f = minimalFile(0);
    putBe24(f, 592 + 21, 0);
    cases.push_back({"first link 0", f, true, 0});
  }
  {
    std::vector<uint8_t> f = minimalFile(0);
    putBe24(f, 592 + 21, 64);
    putBe24(f, 656 + 21, 0);
    cases.push_back({"later link 0", f, true, 0});
  }
  {
    std::vector<uint8_t> f = minimalFile(0);
    putBe24(f, 592 + 21, 5000);
    cases.push_back({"header past the end", f, false, io::kShortRead});
  }
  {
    std::vector<uint8_t> f = minimalFile(0, 1500);
    putBe24(f, 592 + 21, 1500 - 592 - 20);
    cases.push_back({"header partly past the end", f, false, io::kShortRead});
  }
  {
    std::vector<uint8_t> f = minimalFile(0, 1000);
    std::fill(f.begin() + 608, f.end(), 0xFF);
    cases.push_back({"0xFF run to the end", f, true, 0});
  }
  { cases.push_back({"chainEnd at the end of the file", minimalFile(0, 624), true, 0}); }
  for (const Case& c : cases) {
    auto r = locate(c.bytes);
    ASSERT_FALSE(r.result.ok()) << c.name;
    EXPECT_EQ(r.result.status().isRefused(), c.refused)
        << c.name << ": " << r.result.status().report();
    if (!c.refused) {
      EXPECT_EQ(r.result.status().code(), c.code) << c.name;
    }
    EXPECT_EQ(r.log.back(), "close") << c.name;
  }
}

// A chain of 3-byte links, one header every 3 bytes over 600 000 bytes, is read ahead a
// chunk at a time: a few reads, not one per header.
TEST(Locate, ChainOfShortLinksIsReadAheadInChunks) {
  constexpr size_t kSize = 600000;
  std::vector<uint8_t> f(kSize, 0x00);
  const uint8_t sig[5] = {'P', 'P', 'M', 0, 'V'};
  std::copy(sig, sig + 5, f.begin());
  size_t last = 592;
  for (; last + 3 + 64 < kSize; last += 3) putBe24(f, last + 21, 3);
  putBe24(f, last + 21, 0xFFFFFF);  // the tail scan stops at once, on byte 16 of it
  auto r = locate(f);
  ASSERT_TRUE(r.result.ok()) << r.result.status().report();
  EXPECT_EQ(r.result->chainEnd, static_cast<int32_t>(last + 16));
  EXPECT_EQ(r.result->tailStart, static_cast<int32_t>((last + 16 + 15) / 16 * 16));
  const auto reads = std::count_if(r.log.begin(), r.log.end(),
                                   [](const std::string& e) { return e.rfind("read", 0) == 0; });
  EXPECT_LT(reads, 30) << "headers: " << (last - 592) / 3 + 1;
}

// A sparse file of `size` bytes with the signature at 0 and a header chain that leads, in
// links of at most 0xFFFFFE, to a last header at `last` that ends the chain; from its
// byte 16 up to `dataAt` the bytes are 0xFF, then the file's zeros follow.
void putFarChain(testkit::MemoryFileSystem& fs, int64_t size, int64_t last, int64_t dataAt) {
  std::vector<uint8_t> head(1000, 0x00);
  const uint8_t sig[5] = {'P', 'P', 'M', 0, 'V'};
  std::copy(sig, sig + 5, head.begin());
  std::vector<std::pair<int64_t, uint32_t>> links;
  for (int64_t p = 592; p != last;) {
    const auto link = static_cast<uint32_t>(std::min<int64_t>(last - p, 0xFFFFFE));
    links.push_back({p, link});
    p += link;
  }
  putBe24(head, 592 + 21, links.empty() ? 0xFFFFFF : links[0].second);
  fs.putSparse("T.DAT", head, size);
  for (size_t i = 1; i < links.size(); ++i) {
    std::vector<uint8_t> header(32, 0x00);
    putBe24(header, 21, links[i].second);
    fs.putExtent("T.DAT", links[i].first, header);
  }
  std::vector<uint8_t> end(static_cast<size_t>(dataAt - last), 0xFF);
  std::fill(end.begin(), end.begin() + 16, 0x00);
  fs.putExtent("T.DAT", last, end);
}

// A file of 2 GiB or more is searched like any other; a position the search finds or
// computes past 2^31 - 1 is refused, naming it, and a tail rounded up past it and past
// the end of the file with the rebuild's own message.
TEST(Locate, PositionsPastTheFurthestOffsetAreRefused) {
  constexpr int64_t kTwoGiB = int64_t{1} << 31;
  struct Case {
    const char* name;
    int64_t size, last, dataAt;
    std::string expected;  // the refusal, or "ok CHAINEND TAILSTART"
  } cases[] = {
      {"far chain inside 31 bits", 3 * kTwoGiB, kTwoGiB - 1024, kTwoGiB - 960,
       "ok " + std::to_string(kTwoGiB - 1008) + " " + std::to_string(kTwoGiB - 960)},
      {"header past 2^31 - 1", 3 * kTwoGiB, kTwoGiB + 16, kTwoGiB + 64,
       "A header of the font block's chain at offset 2147483664 lies past offset 2147483647, "
       "the furthest the font block format can address, in T.DAT"},
      {"chain end past 2^31 - 1", 3 * kTwoGiB, kTwoGiB - 10, kTwoGiB + 64,
       "The font block's chain end at offset 2147483654 lies past offset 2147483647, the "
       "furthest the font block format can address, in T.DAT"},
      {"tail rounded up past 2^31 - 1", 3 * kTwoGiB, kTwoGiB - 64, kTwoGiB - 8,
       "The font block's tail at offset 2147483648 lies past offset 2147483647, the furthest "
       "the font block format can address, in T.DAT"},
      {"0xFF run on past 2^31 - 1", 3 * kTwoGiB, kTwoGiB - 64, kTwoGiB + 100000,
       "The 0xFF run behind the font block's header chain, still going on at offset "
       "2147543600 lies past offset 2147483647, the furthest the font block format can "
       "address, in T.DAT"},
      {"tail rounded up past 2^31 - 1 and the end", kTwoGiB - 4, kTwoGiB - 64, kTwoGiB - 8,
       "The font block's tail position lies past the end of T.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs;
    putFarChain(fs, c.size, c.last, c.dataAt);
    auto file = fs.openExisting("T.DAT");
    std::vector<uint8_t> chunk(64000);
    fontstore::RunTableTrailer header{};
    auto r = locateFontBlock(std::move(*file), "T.DAT", chunk, header);
    EXPECT_EQ(r.ok() ? "ok " + std::to_string(r->chainEnd) + " " + std::to_string(r->tailStart)
                     : r.status().report(),
              c.expected);
  }
}

// The signature itself past 2^31 - 1: found, and refused with its position.
TEST(Locate, SignaturePastTheFurthestOffsetIsRefused) {
  constexpr int64_t kAt = (int64_t{1} << 31) + 10;
  testkit::MemoryFileSystem fs;
  fs.putSparse("T.DAT", {}, kAt + 4000);
  fs.putExtent("T.DAT", kAt, {'P', 'P', 'M', 0, 'V'});
  auto file = fs.openExisting("T.DAT");
  std::vector<uint8_t> chunk(64000);
  fontstore::RunTableTrailer header{};
  auto r = locateFontBlock(std::move(*file), "T.DAT", chunk, header);
  EXPECT_EQ(r.status().report(),
            "The font block's signature at offset 2147483658 lies past offset 2147483647, the "
            "furthest the font block format can address, in T.DAT");
}

}  // namespace
}  // namespace codec
