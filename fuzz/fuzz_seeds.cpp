// Writes the fuzz targets' seed inputs into DIR/target, DIR/dump, DIR/rebuild, DIR/bdf
// and DIR/sheet: the sample target of `fontblock-tool sample`, targets from the tests'
// block writer, the dump files of both, and the BDF files and sheets `fontblock-tool
// export` writes of their fonts.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "codec/load.h"
#include "codec/locate.h"
#include "dumpfile/dump_file.h"
#include "fontfile/bdf.h"
#include "fontfile/png_sheet.h"
#include "io/files.h"
#include "sample/sample_file.h"
#include "sample/sample_fonts.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace {

void save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

struct Store {
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer{};
  bool ok = false;
};

Store load(const std::vector<uint8_t>& target) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", target);
  std::vector<uint8_t> chunk(64000);
  Store store;
  auto file = fs.openExisting("T.DAT");
  auto pos = codec::locateFontBlock(std::move(*file), "T.DAT", chunk, store.trailer);
  fontstore::allocateGlyphArrays(store.fonts);
  store.ok =
      pos.ok() && codec::loadFonts(fs, "T.DAT", pos->blockStart, store.fonts, store.trailer).ok();
  return store;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::pair<std::string, std::vector<uint8_t>>> targets;
  auto sample = sample::makeSampleTarget(sample::makeSampleFonts());
  if (sample.ok()) targets.emplace_back("sample", *sample);
  using testkit::TargetFixture;
  TargetFixture typical = TargetFixture::typical();
  targets.emplace_back("typical", typical.build());
  TargetFixture merged = typical;  // two runs the rebuild merges, a header behind the block
  merged.fonts[1].runs = {{0x20, 3, 5, 6}, {0x23, 2, 5, 6}};
  targets.emplace_back("merged", merged.build());
  TargetFixture headOnly = typical;  // the chain ends in the block's head
  headOnly.headerGaps = {};
  targets.emplace_back("head-only", headOnly.build());
  TargetFixture chain = typical;
  chain.headerGaps = {8, 0, 24};
  chain.prefix = 0;
  targets.emplace_back("chain", chain.build());

  for (const auto& [name, bytes] : targets) {
    save(dir + "/target/" + name, bytes);
    std::vector<uint8_t> withEdit = {0, 0};
    withEdit.insert(withEdit.end(), bytes.begin(), bytes.end());
    save(dir + "/rebuild/" + name, withEdit);
    withEdit[0] = 1;  // widen font 0's first glyphs
    save(dir + "/rebuild/" + name + "-widen", withEdit);
    withEdit[0] = 2 | 4;  // narrow font 1's
    save(dir + "/rebuild/" + name + "-narrow", withEdit);
    const Store store = load(bytes);
    if (!store.ok) continue;
    save(dir + "/dump/" + name, dumpfile::encodeDump(store.fonts, store.trailer));
    for (int f = 0; f < fontstore::kFontCount; ++f) {
      auto bdf = fontfile::writeBdf(store.fonts[static_cast<size_t>(f)], f, name);
      if (!bdf.ok()) continue;
      save(dir + "/bdf/" + name + "-font" + std::to_string(f) + ".bdf",
           std::vector<uint8_t>(bdf->begin(), bdf->end()));
      testkit::MemoryFileSystem files;
      auto sheet = files.create("s.png");
      if (sheet.ok() &&
          fontfile::writeSheetPng(**sheet, store.fonts[static_cast<size_t>(f)]).ok() &&
          (*sheet)->close().ok())
        save(dir + "/sheet/" + name + "-font" + std::to_string(f) + ".png", files.bytes("s.png"));
    }
  }
  return 0;
}
