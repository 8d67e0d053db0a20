// Load, rebuild and reload of an arbitrary target file. The input's first two bytes pick
// an edit to make before the rebuild (so that blocks change length), the rest is the
// target. The rebuild either refuses, leaving no file behind, or writes a file that
// locates at the same places and loads back to the store; rebuilding that file again
// without edits gives it byte for byte. The target is never written.
#include <algorithm>
#include <cstdio>

#include "codec/load.h"
#include "codec/locate.h"
#include "codec/rebuild.h"
#include "fuzz/fuzz_common.h"
#include "io/files.h"
#include "testkit/memory_file_system.h"

namespace {

// Edit byte: bits 0-1 the kind (none, widen, narrow, height), bits 2-3 the font; the
// second byte picks the first glyph, and the edit covers it and the 15 after it.
void applyEdit(fontstore::FontTable& fonts, uint8_t edit, uint8_t first) {
  fontstore::Font& font = fonts[(edit >> 2) & 3];
  static constexpr uint8_t kHeightCodes[] = {6, 169, 197, 0};
  for (size_t i = first; i < font.glyphCount && i < size_t{first} + 16u; ++i) {
    fontstore::Glyph& g = font.glyphs[i];
    switch (edit & 3) {
      case 1:
        g.width = static_cast<uint8_t>(std::min(g.width + 1, fontstore::kMaxGlyphWidth));
        break;
      case 2:
        g.width = static_cast<uint8_t>(std::max(g.width - 1, fontstore::kMinGlyphWidth));
        break;
      case 3:
        g.heightCode = kHeightCodes[(edit >> 4) & 3];
        break;
      default:
        break;
    }
    g.rows[i % fontstore::kGlyphRows] ^= static_cast<uint16_t>(edit);
  }
}

struct Loaded {
  codec::BlockPositions pos;
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer{};
};

bool load(testkit::MemoryFileSystem& fs, const std::string& name, Loaded& out,
          std::vector<uint8_t>& chunk) {
  auto file = fs.openExisting(name);
  auto located = codec::locateFontBlock(std::move(*file), name, chunk, out.trailer);
  if (!located.ok()) return false;
  out.pos = *located;
  fontstore::allocateGlyphArrays(out.fonts);
  return codec::loadFonts(fs, name, out.pos.blockStart, out.fonts, out.trailer).ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::vector<uint8_t> target(data + 2, data + size);
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", target);
  static std::vector<uint8_t> chunk(64000);
  Loaded t;
  if (!load(fs, "T.DAT", t, chunk)) return 0;
  applyEdit(t.fonts, data[0], data[1]);

  io::Status out = codec::writeRebuiltFile(fs, "T.DAT", "T.new", t.pos, t.fonts, t.trailer, chunk);
  FUZZ_REQUIRE(fs.bytes("T.DAT") == target);
  if (!out.ok()) {
    FUZZ_REQUIRE(out.isRefused());
    FUZZ_REQUIRE(fs.names() == std::vector<std::string>{"T.DAT"});
    return 0;
  }
  FUZZ_REQUIRE(fs.names() == (std::vector<std::string>{"T.DAT", "T.new"}));
  const std::vector<uint8_t> rebuilt = fs.bytes("T.new");
  FUZZ_REQUIRE(rebuilt.size() == target.size());
  const size_t tail = static_cast<size_t>(t.pos.tailStart) - 16;
  FUZZ_REQUIRE(std::equal(rebuilt.begin() + static_cast<long>(tail), rebuilt.end(),
                          target.begin() + static_cast<long>(tail)));
  FUZZ_REQUIRE(std::equal(rebuilt.begin(), rebuilt.begin() + t.pos.blockStart, target.begin()));

  Loaded back;
  FUZZ_REQUIRE(load(fs, "T.new", back, chunk));
  FUZZ_REQUIRE(back.pos.blockStart == t.pos.blockStart && back.pos.tailStart == t.pos.tailStart);
  FUZZ_REQUIRE(fuzz::sameVisibleStore(back.fonts, t.fonts));

  // The rebuilt file as a target: rebuilding it without edits gives it again. It may
  // be refused only for want of room, when the target already had its chain end in the
  // 16 bytes before tailStart and the check let the chain end there (in 0xFF filler).
  fs.put("U.DAT", rebuilt);
  io::Status again =
      codec::writeRebuiltFile(fs, "U.DAT", "U.new", back.pos, back.fonts, back.trailer, chunk);
  if (!again.ok()) {
    std::fprintf(stderr, "second rebuild: %s\n", again.report().c_str());
    FUZZ_REQUIRE(again.isRefused() && back.pos.chainEnd == t.pos.chainEnd &&
                 t.pos.chainEnd > t.pos.tailStart - 16);
    return 0;
  }
  FUZZ_REQUIRE(fs.bytes("U.new") == rebuilt);
  return 0;
}
