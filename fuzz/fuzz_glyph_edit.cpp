// Glyph edits (add, remove, recode, transform, copy, restore) on a store read from an
// arbitrary dump file. The input's first kParams bytes are the edit's parameters, the
// rest the dump. Each edit either refuses, leaving the store as it was, or changes only
// the font it names, as it says; a store so changed is rebuilt into a target with room
// to grow, which refuses or writes a file that loads back to the store.
#include <algorithm>

#include "codec/load.h"
#include "codec/locate.h"
#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "edit/font_transform.h"
#include "edit/glyph_copy.h"
#include "edit/glyph_edit.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/import_checks.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace {

// kind(1: low 3 bits the edit, then the font, then the other font) codeA(2) codeB(2)
// width(1) height(1) fit(1) then 4 transform ops of 2 bytes (op, argument).
constexpr size_t kParams = 16;

struct Params {
  const uint8_t* p;
  uint16_t u16(size_t at) const { return static_cast<uint16_t>(p[at] | p[at + 1] << 8); }
};

std::vector<fontstore::GlyphTransform> opsOf(const Params& in) {
  std::vector<fontstore::GlyphTransform> ops;
  for (size_t i = 8; i + 1 < kParams; i += 2) {
    const auto op = static_cast<fontstore::GlyphOp>(in.p[i] % 10);
    // Arguments from -2 to 253, and now and then one near INT_MAX.
    const int argument = in.p[i + 1] == 0xFF ? INT32_MAX - (in.p[i] >> 4) : in.p[i + 1] - 2;
    ops.push_back({op, argument});
  }
  return ops;
}

// Runs the edit on `font` (`other` is the store's other font, for copy and restore).
// Returns its status; checks what a successful edit promises of the glyph count.
io::Status runEdit(const Params& in, fontstore::Font& font, const fontstore::Font& other) {
  const uint16_t a = in.u16(1), b = in.u16(3);
  const int before = font.glyphCount;
  switch (in.p[0] & 7) {
    case 0: {
      io::Status s = edit::addGlyph(font, a, in.p[5] % 16, in.p[6] % 16);
      if (s.ok()) {
        FUZZ_REQUIRE(font.glyphCount == before + 1);
        const fontstore::Glyph* g = fontstore::findGlyph(font, a);
        FUZZ_REQUIRE(g && fontstore::isGlyphWidth(g->width) &&
                     fontstore::isGlyphHeight(fontstore::glyphHeight(*g)));
      }
      return s;
    }
    case 1: {
      io::Status s = edit::removeGlyph(font, a);
      FUZZ_REQUIRE(!s.ok() || font.glyphCount == before - 1);
      return s;
    }
    case 2: {
      io::Status s = edit::recodeGlyph(font, a, b);
      FUZZ_REQUIRE(!s.ok() || (font.glyphCount == before && fontstore::findGlyph(font, b)));
      return s;
    }
    case 3:
    case 4: {
      const std::optional<uint16_t> code = (in.p[0] & 7) == 3 ? std::optional(a) : std::nullopt;
      const fontstore::Font was = font;
      auto r = edit::transformGlyphs(font, code, opsOf(in));
      if (!r.ok()) return r.status();
      FUZZ_REQUIRE(font.glyphCount == before && r->glyphsChanged <= before);
      for (size_t i = 0; i < font.glyphCount; ++i) {
        const fontstore::Glyph &g = font.glyphs[i], &w = was.glyphs[i];
        FUZZ_REQUIRE(g.code == w.code && g.width >= w.width);
        FUZZ_REQUIRE(!fontstore::isGlyphWidth(w.width) || fontstore::isGlyphWidth(g.width));
      }
      return r.status();
    }
    case 5:
    case 6: {
      const edit::CodeRange range{std::min(a, b), std::max(a, b)};
      auto r = edit::copyGlyphs(font, other, range, (in.p[7] & 1) != 0);
      if (!r.ok()) return r.status();
      FUZZ_REQUIRE(font.glyphCount == before + r->added && r->replaced + r->added > 0);
      for (const fontstore::Glyph& g : fontstore::glyphsInUse(other)) {
        FUZZ_REQUIRE(g.code < range.first || g.code > range.last ||
                     fontstore::findGlyph(font, g.code));
      }
      return r.status();
    }
    default: {
      auto r = edit::restoreGlyph(font, other, a);
      if (r.ok()) {
        const fontstore::Glyph* now = fontstore::findGlyph(font, a);
        const fontstore::Glyph* then = fontstore::findGlyph(other, a);
        FUZZ_REQUIRE(then ? (now && fontstore::sameVisibleGlyph(*now, *then)) : *r == "removed");
      }
      return r.status();
    }
  }
}

// A target whose block holds the fixture's fonts, with room for any block behind it.
const std::vector<uint8_t>& roomyTarget() {
  static const std::vector<uint8_t> bytes = [] {
    testkit::TargetFixture fx = testkit::TargetFixture::typical();
    fx.ffRun = 70000;
    return fx.build();
  }();
  return bytes;
}

// The edited store rebuilt into roomyTarget(): refused, or loaded back as it is.
void checkRebuild(fontstore::FontTable& fonts, const fontstore::RunTableTrailer& trailer) {
  static std::vector<uint8_t> chunk(64000);
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", roomyTarget());
  auto opened = fs.openExisting("T.DAT");
  fontstore::RunTableTrailer header{};
  auto located = codec::locateFontBlock(std::move(*opened), "T.DAT", chunk, header);
  FUZZ_REQUIRE(located.ok());
  io::Status s = codec::writeRebuiltFile(fs, "T.DAT", "T.new", *located, fonts, trailer, chunk);
  if (!s.ok()) {
    FUZZ_REQUIRE(s.isRefused());
    FUZZ_REQUIRE(fs.names() == std::vector<std::string>{"T.DAT"});
    return;
  }
  fontstore::FontTable back;
  fontstore::allocateGlyphArrays(back);
  fontstore::RunTableTrailer backTrailer{};
  FUZZ_REQUIRE(codec::loadFonts(fs, "T.new", located->blockStart, back, backTrailer).ok());
  FUZZ_REQUIRE(fuzz::sameVisibleStore(back, fonts) && backTrailer == trailer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kParams + dumpfile::kDumpFileSize) return 0;
  const Params in{data};
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fontstore::RunTableTrailer trailer{};
  if (!dumpfile::decodeDump({data + kParams, size - kParams}, "F.ppm", fonts, trailer).ok())
    return 0;
  const size_t f = (in.p[0] >> 3) & 3, other = (in.p[0] >> 5) & 3;
  const fontstore::FontTable before = fonts;
  const fontstore::Font source = fonts[other];
  io::Status s = runEdit(in, fonts[f], source);
  for (size_t g = 0; g < fontstore::kFontCount; ++g) {
    if (g != f || !s.ok()) FUZZ_REQUIRE(fuzz::sameRecords(fonts[g], before[g]));
  }
  if (!s.ok()) {
    FUZZ_REQUIRE(s.isRefused());
    for (char c : s.text()) {
      const auto b = static_cast<unsigned char>(c);
      FUZZ_REQUIRE(b >= 0x20 && !(b >= 0x7F && b < 0xA0));
    }
    return 0;
  }
  FUZZ_REQUIRE(fonts[f].glyphCount <= fontstore::kMaxGlyphs &&
               fonts[f].glyphs.size() == fontstore::kMaxGlyphs &&
               fonts[f].name.str() == before[f].name.str());
  checkRebuild(fonts, trailer);
  return 0;
}
