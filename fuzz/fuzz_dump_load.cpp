// Load of an arbitrary dump file: it loads exactly its first 102508 bytes, or it is
// refused or short and the store is left as it was.
#include "dumpfile/dump_file.h"
#include "fuzz/fuzz_common.h"
#include "io/files.h"
#include "testkit/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testkit::MemoryFileSystem fs;
  fs.put("F.ppm", std::vector<uint8_t>(data, data + size));
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fonts[1].name.assign("kept");
  fontstore::RunTableTrailer trailer{};
  trailer[3] = 7;
  const std::vector<uint8_t> before = dumpfile::encodeDump(fonts, trailer);
  io::Status loaded = dumpfile::loadDump(fs, "F.ppm", fonts, trailer);
  if (!loaded.ok()) {
    FUZZ_REQUIRE(loaded.isRefused() || loaded.code() == io::kShortRead);
    FUZZ_REQUIRE(dumpfile::encodeDump(fonts, trailer) == before);
    return 0;
  }
  FUZZ_REQUIRE(size >= dumpfile::kDumpFileSize);
  const std::vector<uint8_t> again = dumpfile::encodeDump(fonts, trailer);
  FUZZ_REQUIRE(std::equal(again.begin(), again.end(), data));
  for (const fontstore::Font& font : fonts) {
    FUZZ_REQUIRE(font.name.length <= fontstore::kNameLength &&
                 font.glyphCount <= fontstore::kMaxGlyphs);
    FUZZ_REQUIRE(font.name.str().size() <= fontstore::kNameLength);
  }
  return 0;
}
