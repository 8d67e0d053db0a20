// Locate and load of an arbitrary target file: never a crash, a hang or an access out of
// bounds; a failure is a refusal or a short read and leaves the store as it was.
#include <cerrno>

#include "codec/load.h"
#include "codec/locate.h"
#include "fuzz/fuzz_common.h"
#include "io/files.h"
#include "testkit/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", std::vector<uint8_t>(data, data + size));
  static std::vector<uint8_t> chunk(64000);
  fontstore::RunTableTrailer trailer{};
  auto file = fs.openExisting("T.DAT");
  auto located = codec::locateFontBlock(std::move(*file), "T.DAT", chunk, trailer);
  if (!located.ok()) {
    FUZZ_REQUIRE(located.status().isRefused() || located.status().code() == io::kShortRead);
    return 0;
  }
  const codec::BlockPositions pos = *located;
  FUZZ_REQUIRE(pos.blockStart >= 0 && static_cast<size_t>(pos.blockStart) + 5 <= size);
  FUZZ_REQUIRE(pos.chainEnd >= pos.blockStart + 608 &&
               static_cast<size_t>(pos.chainEnd) + 16 <= size);
  FUZZ_REQUIRE(pos.tailStart >= pos.chainEnd && (pos.tailStart - pos.blockStart) % 16 == 0);

  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  const fontstore::FontTable before = fonts;
  io::Status s = codec::loadFonts(fs, "T.DAT", pos.blockStart, fonts, trailer);
  if (s.ok()) {
    fuzz::requireLoadedStore(fonts);
  } else {
    FUZZ_REQUIRE(s.isRefused() || s.code() == io::kShortRead);
    FUZZ_REQUIRE(fuzz::sameVisibleStore(fonts, before));
  }
  FUZZ_REQUIRE(fs.bytes("T.DAT") == std::vector<uint8_t>(data, data + size));
  return 0;
}
