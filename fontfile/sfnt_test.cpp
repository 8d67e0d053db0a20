/*
 * Checks how SFNT bytes are recognised, refused and rendered through parseSfnt. Small byte strings
 * built in place cover the magic and the unreadable font; the other tests read one installed face
 * and skip themselves where it is missing. The WOFF test repacks that face in memory and expects
 * the same glyphs from both containers. The expected counts, codes and names belong to that face,
 * so a release of it with other characters would change them.
 */
#include "fontfile/sfnt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fontfile/font_format.h"
#include "testkit/png_chunks.h"

namespace fontfile {
namespace {

// fonts-dejavu-core's monospaced face: 3,259 codes up to 0xFFFF and some above.
constexpr char kDejaVuMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A file that cannot be opened gives an empty string, which the callers take as the sign to skip.
std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Appends the low 32 bits of `v`, highest byte first, as SFNT and WOFF store their numbers: 300
// becomes 00 00 01 2C.
void putU32(std::string& out, size_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

// `ttf` as a WOFF file: each table zlib-compressed where that makes it smaller, at a
// 4-byte boundary, in the font's directory order (by tag).
std::string woffOf(const std::string& ttf) {
  // Each char goes through uint8_t first: where char is signed, a byte of 0x80 or more would
  // otherwise widen to a huge size_t.
  const auto u16 = [&](size_t at) {
    return size_t{static_cast<uint8_t>(ttf[at])} << 8 | static_cast<uint8_t>(ttf[at + 1]);
  };
  const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  const size_t tables = u16(4);
  // The WOFF header takes 44 bytes and each directory entry 20, so table data begins on a 4-byte
  // boundary whatever the number of tables.
  const size_t dataAt = 44 + 20 * tables;
  std::string directory, data;
  size_t sfntSize = 12 + 16 * tables;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = 12 + 16 * t;
    const std::string table = ttf.substr(u32(entry + 8), u32(entry + 12));
    std::string packed = testkit::deflated(table);
    // WOFF marks a table as stored raw by equal packed and unpacked lengths, so a deflated result
    // that is not smaller has to give way to the raw bytes.
    if (packed.size() >= table.size()) packed = table;
    directory += ttf.substr(entry, 4);  // the tag
    putU32(directory, dataAt + data.size());
    putU32(directory, packed.size());
    putU32(directory, table.size());
    putU32(directory, u32(entry + 4));  // the checksum
    data += packed;
    // The padding comes after the lengths are written, so they count the table alone: 5 bytes are
    // recorded as 5 but fill 8, which keeps the next offset aligned.
    data.resize((data.size() + 3) / 4 * 4, '\0');
    sfntSize += (table.size() + 3) / 4 * 4;
  }
  std::string woff = "wOFF" + ttf.substr(0, 4);
  putU32(woff, dataAt + data.size());
  woff += {static_cast<char>(tables >> 8), static_cast<char>(tables), '\0', '\0'};
  putU32(woff, sfntSize);
  // These 24 bytes bring the header to the 44 that dataAt counts: 4 + 4 + 4 + 2 + 2 + 4 come
  // before them.
  woff += std::string(24, '\0');  // version 0.0, no metadata, no private data
  return woff + directory + data;
}

TEST(Sfnt, IsToldByItsFirstBytesBeforeFnt) {
  // An FNT header of version 2.0 after four bytes of each magic: the magic decides.
  const std::string rest = std::string("\0\2", 2) + std::string(200, '\0');
  struct Case {
    std::string bytes;
    std::optional<FontFormat> expected;
  };
  const Case cases[] = {
      {std::string("\0\1\0\0", 4) + rest, FontFormat::kSfnt},
      {"OTTO" + rest, FontFormat::kSfnt},
      {"true" + rest, FontFormat::kSfnt},
      {"ttcf" + rest, FontFormat::kSfnt},
      {"wOFF" + rest, FontFormat::kSfnt},
      {"OTT", std::nullopt},
      {std::string("\0\1\0\1", 4) + rest, FontFormat::kFnt},  // FNT 1.0, refused by its reader
      {rest, FontFormat::kFnt},
  };
  for (const Case& c : cases) EXPECT_EQ(detectFontFormat(c.bytes), c.expected) << c.bytes.size();
  EXPECT_EQ(formatNamed("sfnt"), FontFormat::kSfnt);
  EXPECT_TRUE(formatEntry(FontFormat::kSfnt).takesFaces);
}

TEST(Sfnt, BytesFreeTypeCannotReadAreRefusedInOneLine) {
  auto font = parseSfnt(std::string("\0\1\0\0", 4) + std::string(100, '\xFF'), "x.ttf", {});
  ASSERT_FALSE(font.ok());
  // Searching backwards from position 0 matches a prefix only, so the reason after the last colon
  // is left open.
  EXPECT_EQ(font.status().report().rfind("x.ttf: not a font FreeType reads: ", 0), 0u)
      << font.status().report();
}

TEST(Sfnt, ChoicesItRefuses) {
  const std::string bytes = fileBytes(kDejaVuMono);
  if (bytes.empty()) GTEST_SKIP() << kDejaVuMono << " is missing (fonts-dejavu-core)";
  struct Case {
    const char* name;
    SfntChoice choice;
    std::string expected;
    io::Remedy remedy = io::Remedy::kNone;
  };
  // An empty first member leaves the face unchosen, which a one-face file allows. Sizes 0 and 65
  // lie just outside the limits; the last case has a valid size, so that the number of codes is
  // what gets refused.
  const Case cases[] = {
      {"no size", {}, "m.ttf is a scalable font: give its size in pixels with --size PX"},
      {"too small", {{}, 0}, "m.ttf: a size of 0 pixels; sizes from 1 to 64 are read"},
      {"too large", {{}, 65}, "m.ttf: a size of 65 pixels; sizes from 1 to 64 are read"},
      {"no such face", {1, 12}, "m.ttf: no such face (0: DejaVu Sans Mono Book)"},
      {"too many codes",
       {{}, 12},
       "m.ttf: the face has 3259 codes up to 0xFFFF; a font holds at most 800",
       io::Remedy::kFit},
  };
  for (const Case& c : cases) {
    auto font = parseSfnt(bytes, "m.ttf", c.choice);
    ASSERT_FALSE(font.ok()) << c.name;
    EXPECT_EQ(font.status().report(), c.expected) << c.name;
    EXPECT_EQ(font.status().remedy(), c.remedy) << c.name;
  }
}

TEST(Sfnt, WithFitRendersTheLowestCodesOnOneBaseline) {
  const std::string bytes = fileBytes(kDejaVuMono);
  if (bytes.empty()) GTEST_SKIP() << kDejaVuMono << " is missing (fonts-dejavu-core)";
  auto read = parseSfnt(bytes, "m.ttf", SfntChoice{std::nullopt, 12, true});
  ASSERT_TRUE(read.ok()) << read.status().report();
  const RasterFont& font = read->font;
  ASSERT_EQ(font.glyphs.size(), 800u);
  // 0x20 to 0x03D5 spans 950 codes, so 150 of them are missing from the face: further up, a
  // glyph's index is no longer its code minus 0x20.
  EXPECT_EQ(font.glyphs.front().encoding, 0x20);
  EXPECT_EQ(font.glyphs.back().encoding, 0x03D5);
  // The size's ascender and descender, 1901 and -483 of 2048 units, rounded outward.
  EXPECT_EQ(font.fontAscent, 12);
  EXPECT_EQ(font.fontDescent, 3);
  const std::vector<std::string> expected = {
      "m.ttf: 2459 of the face's 3259 codes up to 0xFFFF left out, past the 800 lowest "
      "(from code 0x03D6 on)",
      "m.ttf: the face's codes above 0xFFFF left out"};
  EXPECT_EQ(read->changes, expected);
  for (const RasterGlyph& g : font.glyphs) {
    EXPECT_EQ(g.dwidth, 7) << g.name;  // monospaced
    EXPECT_EQ(g.rowCount(), static_cast<size_t>(g.bbxHeight)) << g.name;
  }
  // "l" stands on the baseline, below the ascender.
  const RasterGlyph& l = font.glyphs['l' - 0x20];
  // The index 0x6C - 0x20 = 76 holds only while the face has every code from 0x20 to 0x6C; the
  // name check shows when it does not.
  EXPECT_EQ(l.name, "l");
  EXPECT_EQ(l.bbxY, 0);
  EXPECT_LE(l.bbxY + l.bbxHeight, *font.fontAscent);
}

TEST(Sfnt, ReadsAWoffAsTheFontItCompresses) {
  const std::string ttf = fileBytes(kDejaVuMono);
  if (ttf.empty()) GTEST_SKIP() << kDejaVuMono << " is missing (fonts-dejavu-core)";
  const SfntChoice choice{std::nullopt, 12, true};
  const std::string packed = woffOf(ttf);
  // Were every table stored raw, the comparison below could pass without any decompression having
  // been tried.
  ASSERT_LT(packed.size(), ttf.size() * 3 / 4) << "tables compressed";
  auto plain = parseSfnt(ttf, "m", choice);
  auto woff = parseSfnt(packed, "m", choice);
  ASSERT_TRUE(plain.ok()) << plain.status().report();
  ASSERT_TRUE(woff.ok()) << woff.status().report();
  EXPECT_EQ(woff->changes, plain->changes);
  const std::vector<RasterGlyph>& glyphs = woff->font.glyphs;
  ASSERT_EQ(glyphs.size(), plain->font.glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const RasterGlyph& want = plain->font.glyphs[i];
    EXPECT_EQ(glyphs[i].name, want.name);
    EXPECT_EQ(glyphs[i].encoding, want.encoding) << want.name;
    EXPECT_EQ(glyphs[i].bits, want.bits) << want.name;
    EXPECT_EQ(glyphs[i].rowEnds, want.rowEnds) << want.name;
  }
}

}  // namespace
}  // namespace fontfile
