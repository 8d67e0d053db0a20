#include "storefile/open_store.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dumpfile/dump_file.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace storefile {
namespace {

constexpr uint8_t kSignature[] = {'P', 'P', 'M', 0x00, 'V'};

// The dump of the fixture's store, with `signatureAt` (if any) overwritten by the font
// block's signature.
std::vector<uint8_t> dumpWithSignature(std::optional<size_t> signatureAt) {
  const testkit::TargetFixture fx = testkit::TargetFixture::typical();
  std::vector<uint8_t> dump = dumpfile::encodeDump(fx.expectedFonts(), fx.trailer);
  if (signatureAt) std::memcpy(dump.data() + *signatureAt, kSignature, sizeof kSignature);
  return dump;
}

// A dump's bytes may hold the signature (its trailer comes from the target's block, its
// names and glyphs from the user): at the dump's exact size such a file is still a dump
// when it reads as one. At any other size, a file with the signature is a broken target.
TEST(OpenStore, TellsADumpHoldingTheSignatureFromABrokenTarget) {
  struct Case {
    const char* name;
    std::optional<size_t> signatureAt;
    size_t extraBytes;
    bool nameTooLong;           // the first font's name length 17: no dump either
    const char* expectedStart;  // of the refusal; none for a dump
  };
  const Case cases[] = {
      {"no signature", std::nullopt, 0, false, nullptr},
      {"signature in the trailer", dumpfile::kTrailerOffset + 3, 0, false, nullptr},
      {"signature at the very end", dumpfile::kDumpFileSize - 5, 0, false, nullptr},
      {"signature in a font's name", 1, 0, false, nullptr},
      {"signature, a byte longer", dumpfile::kTrailerOffset + 3, 1, false,
       "F.ppm is a target file whose font block cannot be read: "},
      {"signature, not a dump either", dumpfile::kTrailerOffset + 3, 0, true,
       "F.ppm is neither a target file ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = dumpWithSignature(c.signatureAt);
    bytes.resize(bytes.size() + c.extraBytes, 0);
    if (c.nameTooLong) bytes[0] = fontstore::kNameLength + 1;
    testkit::MemoryFileSystem fs;
    fs.put("F.ppm", bytes);
    auto store = openStore(fs, "F.ppm");
    if (!c.expectedStart) {
      ASSERT_TRUE(store.ok()) << store.status().report();
      EXPECT_TRUE(store->isDump);
      EXPECT_EQ(dumpfile::encodeDump(store->fonts, store->trailer), bytes);
    } else {
      ASSERT_TRUE(store.status().isRefused()) << store.status().report();
      EXPECT_EQ(store.status().text().rfind(c.expectedStart, 0), 0u) << store.status().text();
    }
    // Taken only as a target, it is never a dump.
    EXPECT_FALSE(openStore(fs, "F.ppm", Accept::kTarget).ok());
  }
}

// A target of the dump's size whose block reads is a target, whatever a dump reading
// would make of it.
TEST(OpenStore, ATargetOfTheDumpsSizeIsATarget) {
  testkit::TargetFixture fx = testkit::TargetFixture::typical();
  fx.tailLength += dumpfile::kDumpFileSize - fx.build().size();
  const std::vector<uint8_t> bytes = fx.build();
  ASSERT_EQ(bytes.size(), dumpfile::kDumpFileSize);
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", bytes);
  auto store = openStore(fs, "T.DAT");
  ASSERT_TRUE(store.ok()) << store.status().report();
  EXPECT_FALSE(store->isDump);
  EXPECT_EQ(store->positions.blockStart, static_cast<int32_t>(fx.blockStart()));
}

}  // namespace
}  // namespace storefile
