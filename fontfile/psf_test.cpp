/*
 * Builds small PSF 1 and PSF 2 files as byte strings and checks what the reader, the importer and
 * the writer make of them. The helpers lay out header, glyph rows and Unicode table in file order,
 * and a test changes one field or table to get the case it needs. The read tests look at the
 * neutral glyph records, the import tests carry the same bytes on into a font of the store, and
 * the write tests compare exact bytes or import them again. Refusals are checked by the words of
 * their report and by the remedy offered.
 */
#include "fontfile/psf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "convert/font_import.h"
#include "testkit/test_fonts.h"

namespace fontfile {
namespace {

using testkit::fontOf;
using testkit::glyph;

// Lowest byte first, as the PSF 2 header stores its fields: 32 becomes 20 00 00 00. The write
// tests compare header fields with it too.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A PSF 2 file: the header's fields, then `glyphs` (each charSize bytes) and `table`.
struct Psf2 {
  // The defaults describe a file with a table and glyphs of 8 x 2 pixels, so a glyph is 2 bytes.
  uint32_t headerSize = 32, flags = 1, width = 8, height = 2;
  // Setting either one lets a test write a header that contradicts the glyph data that follows it.
  std::optional<uint32_t> count, charSize;  // none: from the glyphs and the shape
  std::vector<std::string> glyphs;
  std::string table;

  // Nothing is checked here, so that malformed files can be built as easily as good ones.
  std::string bytes() const {
    // Rows fill whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes a row.
    const uint32_t rowBytes = (width + 7) / 8;
    // The order fixes the offsets tests use later: header size at 8, flags at 12, count at 16,
    // glyph size at 20, height at 24, width at 28.
    std::string s = "\x72\xb5\x4a\x86" + le32(0) + le32(headerSize) + le32(flags) +
                    le32(count.value_or(static_cast<uint32_t>(glyphs.size()))) +
                    le32(charSize.value_or(rowBytes * height)) + le32(height) + le32(width);
    // The fields above take exactly 32 bytes; a larger headerSize adds zeros before the glyphs, a
    // smaller one cuts fields off.
    s.resize(headerSize, '\0');
    for (const std::string& g : glyphs) s += g;
    return s + table;
  }
};

// A PSF 1 file of 256 glyphs `height` bytes each, glyph 0 given, the others blank.
std::string psf1(uint8_t mode, uint8_t height, const std::string& glyph0,
                 const std::string& table) {
  // Mode and height are appended as characters because either may be 0, which would end a string
  // literal early.
  std::string s = std::string("\x36\x04") + static_cast<char>(mode) + static_cast<char>(height);
  std::string glyphs(size_t{256} * height, '\0');
  // Overwrites as many bytes as glyph0 has, so the data stays 256 * height bytes long as long as
  // glyph0 fits in it.
  glyphs.replace(0, glyph0.size(), glyph0);
  return s + glyphs + table;
}

// PSF 1 table entries are 16-bit values, low byte first: 0x20AC becomes AC 20.
std::string ucs2(std::initializer_list<uint16_t> values) {
  std::string s;
  for (uint16_t v : values) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  }
  return s;
}

// One entry a record, in record order; -1 stands for a record without a code, so it cannot pass
// for a real one.
std::vector<int64_t> encodings(const RasterFont& font) {
  std::vector<int64_t> out;
  for (const RasterGlyph& g : font.glyphs) out.push_back(g.encoding.value_or(-1));
  return out;
}

TEST(PsfRead, GivesEachGlyphTheCodePointsOfItsTableEntry) {
  // Glyph 0: 'A' twice, U+00C4 and a sequence A + U+0308; glyph 1: only a sequence;
  // glyph 2: U+20AC and U+1F600 (four bytes of UTF-8).
  Psf2 psf;
  psf.width = 10;
  psf.glyphs = {"\xFF\xC0\x81\x40", std::string(4, '\x01'), std::string(4, '\x02')};
  // The literals are split after \xFE and \xFF where a letter from A to F follows, since a hex
  // escape would take that letter in as another digit. 0xFE starts a sequence and 0xFF ends a
  // glyph's entry.
  psf.table =
      "AA\xC3\x84\xFE"
      "A\xCC\x88\xFF"
      "\xFE"
      "a\xCC\x88\xFF"
      "\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
  auto read = readPsf(psf.bytes(), "f.psf", {});
  ASSERT_TRUE(read.ok()) << read.status().report();
  // Glyph 0 gives two records, its repeated 'A' counting once; code points inside sequences give
  // none, so glyph 1 has no record at all.
  EXPECT_EQ(encodings(read->font), (std::vector<int64_t>{0x41, 0xC4, 0x20AC, 0x1F600}));
  EXPECT_EQ(read->font.fontAscent, 2);
  EXPECT_EQ(read->font.fontDescent, 0);
  // The second record is still made from the file's glyph 0, hence the name "#0" and glyph 0's
  // bits.
  const RasterGlyph& a = read->font.glyphs[1];
  EXPECT_EQ(a.name, "#0");
  EXPECT_EQ(a.dwidth, 10);
  EXPECT_EQ(a.bbxWidth, 10);
  EXPECT_EQ(a.bbxHeight, 2);
  EXPECT_EQ(a.bits, (std::vector<uint8_t>{0xFF, 0xC0, 0x81, 0x40}));
  EXPECT_EQ(a.rowEnds, (std::vector<uint32_t>{2, 4}));
  // Bit 7 is the leftmost pixel, so 0xC0 in a row's second byte sets columns 8 and 9, and 0x40
  // sets column 9 alone.
  EXPECT_TRUE(a.pixel(9, 0));
  EXPECT_TRUE(a.pixel(9, 1));
  EXPECT_FALSE(a.pixel(8, 1));
  ASSERT_EQ(read->changes.size(), 1u);
  EXPECT_NE(read->changes[0].find("1 glyph (glyph 1 first) left out"), std::string::npos)
      << read->changes[0];

  // By index the table is passed over: glyph 1 gets its record back, and nothing is reported as
  // left out.
  auto byIndex = readPsf(psf.bytes(), "f.psf", PsfCodes::kIndex);
  ASSERT_TRUE(byIndex.ok()) << byIndex.status().report();
  EXPECT_EQ(encodings(byIndex->font), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_TRUE(byIndex->changes.empty());
}

TEST(PsfRead, ARowChoiceReadsTheGlyphsKeptAndCountsTheInkOfOthersWithinTheWidth) {
  Psf2 psf;
  psf.width = 10;
  psf.glyphs = {"\xFF\xC0\x81\x40", "\x12\x34\x56\x78", std::string(4, '\xFF')};
  // Both ways of giving codes must honour the choice of rows, and here both make one record a
  // glyph.
  for (PsfCodes codes : {PsfCodes::kIndex, PsfCodes::kUnicode}) {
    psf.table = codes == PsfCodes::kUnicode ? "A\xFF"
                                              "B\xFF"
                                              "C\xFF"
                                            : "";
    // The flag has to agree with the table just set, as it tells the reader whether one follows
    // the glyphs.
    psf.flags = codes == PsfCodes::kUnicode ? 1 : 0;
    // The choice is made from the records alone, one answer a record: count glyph 0's ink, keep
    // glyph 1's rows, do neither for glyph 2.
    auto read = readPsf(psf.bytes(), "f.psf", codes, [](const RasterFont& f) {
      EXPECT_EQ(f.glyphs.size(), 3u);
      return std::vector<RowUse>{RowUse::kInk, RowUse::kRows, RowUse::kNone};
    });
    ASSERT_TRUE(read.ok()) << read.status().report();
    ASSERT_EQ(read->font.glyphs.size(), 3u);
    EXPECT_EQ(read->font.glyphs[1].bits, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(read->font.glyphs[1].rowEnds, (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(read->font.glyphs[0].rowCount() + read->font.glyphs[2].rowCount(), 0u);
    // Row 0: 8 + 2 of 0xC0's columns; row 1: 0x81, and 0x40 is column 9.
    EXPECT_EQ(read->font.inkLeftOut, (std::map<int64_t, int64_t>{{1, 3}, {2, 10}}));
  }
}

TEST(PsfRead, ReadsPsf1WithAndWithoutItsTable) {
  const std::string glyph0 = "\x80\x01\x18";
  // Glyph 0: 'B', U+0392, then sequences; every other glyph: an empty entry but glyph 1's
  // U+FFFD.
  std::string table = ucs2({0x42, 0x392, 0xFFFE, 0x42, 0x301, 0xFFFF, 0xFFFD, 0xFFFF});
  // Each of the 256 glyphs needs an entry, even an empty one. Glyphs 2 to 255 have no code, which
  // makes the 254 left out below.
  for (int g = 2; g < 256; ++g) table += ucs2({0xFFFF});
  auto read = readPsf(psf1(0x06, 3, glyph0, table), "p.psf", {});
  ASSERT_TRUE(read.ok()) << read.status().report();
  EXPECT_EQ(encodings(read->font), (std::vector<int64_t>{0x42, 0x392, 0xFFFD}));
  EXPECT_EQ(read->font.glyphs[0].bits, (std::vector<uint8_t>{0x80, 0x01, 0x18}));
  EXPECT_EQ(read->font.glyphs[0].rowEnds, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(read->font.glyphs[0].bbxWidth, 8);
  ASSERT_EQ(read->changes.size(), 1u);
  EXPECT_NE(read->changes[0].find("254 glyphs (glyph 2 first)"), std::string::npos);

  // No table: glyph N gets code N; 512 glyphs with mode bit 0.
  auto plain = readPsf(psf1(0x00, 3, glyph0, ""), "p.psf", {});
  ASSERT_TRUE(plain.ok()) << plain.status().report();
  ASSERT_EQ(plain->font.glyphs.size(), 256u);
  EXPECT_EQ(plain->font.glyphs[255].encoding, 255);
  // psf1() writes 256 glyphs, so the other 256 of 3 bytes each are appended by hand.
  std::string wide = psf1(0x01, 3, glyph0, "") + std::string(256 * 3, '\0');
  auto big = readPsf(wide, "p.psf", {});
  ASSERT_TRUE(big.ok()) << big.status().report();
  EXPECT_EQ(big->font.glyphs.size(), 512u);
}

TEST(PsfRead, RefusesMalformedFilesNamingThem) {
  // This file is 32 + 2 + 2 = 36 bytes long, the size that the header size case expects in its
  // message.
  Psf2 good;
  good.glyphs = {"ab"};
  good.table = "A\xFF";
  // Each change works on a fresh copy, so no case sees another's damage.
  auto with = [&](auto change) {
    Psf2 p = good;
    change(p);
    return p.bytes();
  };
  // Holds glyph 0's entry only, so reading runs out of table at glyph 1.
  const std::string psf1Table = ucs2({0x41, 0xFFFF});
  // One glyph 2048 rows tall listed under 1000 codes (a file of 5 KB whose records would
  // take some 10 MB), and 50,000 glyphs by index (800 KB, some 17 MB).
  Psf2 manyCodes;
  manyCodes.height = 2048;
  manyCodes.glyphs = {std::string(2048, '\x18')};
  // The codes run from 0x800 to 0xBE7, all three bytes in UTF-8: 0x800 becomes E0 A0 80.
  for (uint32_t k = 0; k < 1000; ++k) {
    const uint32_t code = 0x800 + k;
    manyCodes.table +=
        {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
         static_cast<char>(0x80 | (code & 0x3F))};
  }
  manyCodes.table += '\xFF';
  Psf2 manyGlyphs;
  // The count is set by hand because the data below is one long string, which would otherwise
  // count as a single glyph.
  manyGlyphs.flags = 0, manyGlyphs.height = 16, manyGlyphs.count = 50000;
  manyGlyphs.glyphs = {std::string(size_t{50000} * 16, '\0')};
  // Sizes in `words` include the header: 256 glyphs of 8 bytes need 4 + 2048 = 2052, and 5 of 2
  // bytes need 32 + 10 = 42. The largest count needs 4294967295 * 2 + 32 = 8589934622 bytes, a sum
  // that would wrap in 32 bits and seem to fit.
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<PsfCodes> codes;
    std::string words;
  } cases[] = {
      {"psf1 header cut",
       std::string("\x36\x04\x00", 3),
       {},
       "a PSF 1 header is 4 bytes; the file has 3"},
      {"psf1 glyphs cut", psf1(0, 8, "", "").substr(0, 100), {}, "256 glyphs of 8 bytes need 2052"},
      {"psf1 no rows", psf1(0, 0, "", ""), {}, "glyphs of 0 rows"},
      {"psf1 table cut", psf1(0x02, 1, "", psf1Table), {}, "ends inside glyph 1's entry"},
      {"psf1 odd byte",
       psf1(0x02, 1, "", std::string(255 * 2, '\xFF') + "\x41"),
       {},
       "ends inside glyph 255's entry"},
      {"no magic", "STARTFONT 2.1\n", {}, "not a PSF file"},
      {"psf2 header cut", good.bytes().substr(0, 31), {}, "a PSF 2 header is 32 bytes"},
      {"header size small",
       good.bytes().replace(8, 4, le32(16)),
       {},
       "header size 16 is not from 32"},
      {"header size past the end",
       good.bytes().replace(8, 4, le32(100)),
       {},
       "header size 100 is not from 32 to the file's 36 bytes"},
      {"glyph size wrong",
       with([](Psf2& p) { p.charSize = 3; }),
       {},
       "glyphs of 3 bytes, but 8 x 2 pixels take 2"},
      {"width 0", with([](Psf2& p) { p.width = 0; }), {}, "glyphs of 0 x 2 pixels"},
      {"glyphs past the end",
       with([](Psf2& p) { p.count = 5; }),
       {},
       "5 glyphs of 2 bytes need 42 bytes; the file has"},
      {"count beyond 32 bits of bytes",
       with([](Psf2& p) { p.count = 0xFFFFFFFF; }),
       {},
       "4294967295 glyphs of 2 bytes need 8589934622"},
      {"table without end",
       with([](Psf2& p) { p.table = "A"; }),
       {},
       "ends inside glyph 0's entry"},
      {"table not UTF-8",
       with([](Psf2& p) { p.table = "\xC3(\xFF"; }),
       {},
       "glyph 0's entry in the Unicode table is not UTF-8"},
      {"UTF-8 cut", with([](Psf2& p) { p.table = "\xE2\x82\xFF"; }), {}, "is not UTF-8"},
      {"no table for unicode", with([](Psf2& p) { p.flags = 0; }), PsfCodes::kUnicode,
       "no Unicode table to take codes from"},
      {"codes beyond the budget",
       manyCodes.bytes(),
       {},
       "codes by glyph 0; their records of 8 x 2048 pixels would take too much memory"},
      {"glyphs beyond the budget",
       manyGlyphs.bytes(),
       {},
       "50000 glyphs of 8 x 16 pixels would take too much memory as records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = readPsf(c.bytes, "bad.psf", c.codes);
    ASSERT_FALSE(read.ok());
    const std::string report = read.status().report();
    // Searching backwards from position 0 can match only at the start, so the report must begin
    // with the file's name.
    EXPECT_EQ(report.rfind("bad.psf: ", 0), 0u) << report;
    EXPECT_NE(report.find(c.words), std::string::npos) << report;
  }
  // Without a table, codes by index would read the file.
  auto noTable = readPsf(with([](Psf2& p) { p.flags = 0; }), "bad.psf", PsfCodes::kUnicode);
  ASSERT_FALSE(noTable.ok());
  EXPECT_EQ(noTable.status().remedy(), io::Remedy::kIndexCodes);
  EXPECT_EQ(noTable.status().remedyWords(), "gives glyph N code N");
}

// Repeats are passed over within a glyph's entry only: another glyph may list the code
// again (the importer then keeps the first or refuses).
TEST(PsfRead, ACodeCountsOnceForAGlyphAndAgainForTheNext) {
  Psf2 psf;
  psf.glyphs = {"ab", "cd"};
  psf.table =
      "ABA\xFF"
      "BAB\xFF";
  auto read = readPsf(psf.bytes(), "f.psf", {});
  ASSERT_TRUE(read.ok()) << read.status().report();
  // "ABA" gives A and B, "BAB" gives B and A: four records, in table order and not sorted by code.
  EXPECT_EQ(encodings(read->font), (std::vector<int64_t>{0x41, 0x42, 0x42, 0x41}));
  EXPECT_EQ(read->font.glyphs[2].name, "#1");
}

struct PsfImport : ::testing::Test {
  fontstore::FontTable fonts;
  // The glyph arrays have to exist before a test imports into the font; each test gets a fixture,
  // and so a table, of its own.
  void SetUp() override { fontstore::allocateGlyphArrays(fonts); }
  fontstore::Font& font() { return fonts[0]; }
};

TEST_F(PsfImport, MakesAGlyphOfEachCodeThroughTheFrontDoor) {
  Psf2 psf;
  psf.width = 5;
  psf.height = 8;
  // The length is given because the data holds zero bytes, at which a plain literal would stop.
  psf.glyphs = {std::string("\xF8\x00\x00\x00\x00\x00\x00\x88", 8), std::string(8, '\x20')};
  psf.table =
      "a\xC3\xA4\xFF"
      "b\xFF";
  convert::ImportRequest request;
  auto changes = convert::importFont(psf.bytes(), "f.psf", request, font());
  ASSERT_TRUE(changes.ok()) << changes.status().report();
  EXPECT_TRUE(changes->empty());
  // Two glyphs in the file become three in the store, ordered by code, so 'b' comes between the
  // two that share glyph 0's pixels.
  ASSERT_EQ(font().glyphCount, 3);
  EXPECT_EQ(font().glyphs[0].code, 'a');
  EXPECT_EQ(font().glyphs[1].code, 'b');
  EXPECT_EQ(font().glyphs[2].code, 0xE4);
  EXPECT_TRUE(fontstore::sameVisiblePixels(font().glyphs[0], font().glyphs[2]));
  EXPECT_EQ(font().glyphs[0].width, 5);
  EXPECT_EQ(font().glyphs[0].heightCode, fontstore::defaultHeightCode(8));
  // The file has the leftmost pixel in bit 7, the store in bit 0. 0xF8 sets columns 0 to 4, 0x88
  // columns 0 and 4, and 0x20 column 2.
  EXPECT_EQ(font().glyphs[0].rows[0], 0b11111);
  EXPECT_EQ(font().glyphs[0].rows[7], 0b10001);
  EXPECT_EQ(font().glyphs[1].rows[3], 0b00100);

  request.codes = PsfCodes::kIndex;
  // Imports over the font filled above; the count of 2 shows that the earlier three glyphs do not
  // linger.
  ASSERT_TRUE(convert::importFont(psf.bytes(), "f.psf", request, font()).ok());
  ASSERT_EQ(font().glyphCount, 2);
  EXPECT_EQ(font().glyphs[1].code, 1);
}

TEST_F(PsfImport, LeavesOutWhatTheStoreCannotHoldOnlyWithFit) {
  // One glyph listed under 801 code points, the last of them above 0xFFFF; a second
  // glyph that repeats the first code.
  Psf2 psf;
  psf.height = 13;
  psf.glyphs = {std::string(13, '\x80'), std::string(13, '\x01')};
  std::string entry;
  // 800 codes from 0x100 to 0x41F, each two bytes of UTF-8: 0x100 becomes C4 80, the code that the
  // second glyph repeats.
  for (unsigned c = 0x100; c < 0x100 + 800; ++c) {
    entry += static_cast<char>(0xC0 | (c >> 6));
    entry += static_cast<char>(0x80 | (c & 0x3F));
  }
  psf.table = entry + "\xF0\x9F\x98\x80\xFF" + "\xC4\x80\xFF";
  convert::ImportRequest request;
  // Kept to show that a refused import leaves the glyph count as it was.
  fontstore::Font before = font();
  auto refused = convert::importFont(psf.bytes(), "f.psf", request, font());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.status().report().find("code above 0xFFFF"), std::string::npos);
  EXPECT_EQ(font().glyphCount, before.glyphCount);

  // 'A' lies below the other codes, so it takes the first place in the store and pushes the
  // highest, 0x41F, past the limit of 800.
  psf.table = entry + "A\xFF" + "\xC4\x80\xFF";  // 801 codes, under 0xFFFF
  refused = convert::importFont(psf.bytes(), "f.psf", request, font());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.status().report().find("repeats a code"), std::string::npos)
      << refused.status().report();

  request.fit = true;
  auto fitted = convert::importFont(psf.bytes(), "f.psf", request, font());
  ASSERT_TRUE(fitted.ok()) << fitted.status().report();
  // Of 801 + 1 = 802 records, the repeat of 0x100 and the code 0x41F go, which leaves 800 with
  // 0x41E last.
  EXPECT_EQ(font().glyphCount, 800);
  EXPECT_EQ(font().glyphs[0].code, 'A');
  EXPECT_EQ(font().glyphs[1].code, 0x100);
  // Glyph 0's 0x80 is column 0, bit 0 in the store; the repeat's 0x01 would be column 7 and give
  // 128.
  EXPECT_EQ(font().glyphs[1].rows[0], 1);  // glyph 0's, not the repeat's
  EXPECT_EQ(font().glyphs[799].code, 0x100 + 798);
  // One line says what was left out: the repeat and the glyph past the 800 lowest codes.
  ASSERT_EQ(fitted->size(), 1u);
  EXPECT_NE((*fitted)[0].find("2 glyphs left out of 802"), std::string::npos) << (*fitted)[0];
  EXPECT_NE((*fitted)[0].find("past the 800 lowest codes"), std::string::npos) << (*fitted)[0];
}

TEST_F(PsfImport, RefusesCodesForAnotherFormat) {
  convert::ImportRequest request;
  request.codes = PsfCodes::kIndex;
  // The content begins as a BDF file does, where glyphs carry their own codes, so a choice of
  // codes is refused and not passed over.
  auto refused = convert::importFont("STARTFONT 2.1\n", "f.bdf", request, font());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().report(),
            "f.bdf: a choice of codes goes with PSF files; this one is read as bdf");
}

TEST(PsfWrite, ExportThenImportGivesTheGlyphsBack) {
  const uint8_t tall = fontstore::defaultHeightCode(13);
  // Codes of one, two and three bytes of UTF-8, a surrogate and the last code; pixels
  // in the first and last column and row.
  const std::vector<fontstore::Glyph> glyphs = {
      glyph(0x41, 9, tall, {0x101, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1FF}),
      glyph(0xE9, 9, tall, {0x10}), glyph(0x20AC, 9, tall, {0, 0x80}), glyph(0xD800, 9, tall, {1}),
      glyph(0xFFFF, 9, tall, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})};
  // The second argument is the font's number as messages name it; the third, empty here, is a
  // width to pad or crop to.
  auto bytes = writePsf(fontOf(glyphs), 0, {});
  ASSERT_TRUE(bytes.ok()) << bytes.status().report();
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  auto changes = convert::importFont(*bytes, "font0.psf", {}, fonts[0]);
  ASSERT_TRUE(changes.ok()) << changes.status().report();
  ASSERT_EQ(fonts[0].glyphCount, glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(i);
    // The glyphs above stand in rising order of code, as the store keeps them, so equal indexes
    // are the same glyph.
    EXPECT_TRUE(fontstore::sameVisibleGlyph(fonts[0].glyphs[i], glyphs[i]));
  }
}

TEST(PsfWrite, WritesAPsf2HeaderAndPadsShortGlyphsAtTheBottom) {
  // A glyph of 8 rows with a bit set below them and one beyond its width: neither shows.
  fontstore::Glyph shortOne = glyph(0x61, 3, fontstore::defaultHeightCode(8), {0b111});
  shortOne.rows[9] = 1;
  shortOne.rows[0] |= 0b1000;
  // The file's height is that of the taller glyph, 13 rows, so the one of 8 rows gets 5 blank rows
  // below.
  auto bytes = writePsf(fontOf({glyph(0x41, 3, 169, {0b101}), shortOne}), 0, {});
  ASSERT_TRUE(bytes.ok()) << bytes.status().report();
  // At 3 columns a row is one byte: 0b101 becomes 0xA0 and 0b111 becomes 0xE0. The stray bits
  // would show as 0xF0 or as a set byte among the zeros.
  const std::string expected = std::string("\x72\xb5\x4a\x86", 4) + le32(0) + le32(32) + le32(1) +
                               le32(2) + le32(13) + le32(13) + le32(3) + "\xA0" +
                               std::string(12, '\0') + "\xE0" + std::string(12, '\0') +
                               "A\xFF"
                               "a\xFF";
  EXPECT_EQ(*bytes, expected);
}

TEST(PsfWrite, RefusesAProportionalFontUnlessGivenAWidth) {
  const uint8_t code8 = fontstore::defaultHeightCode(8);
  const fontstore::Font font =
      fontOf({glyph(0x20, 6, code8, {0}), glyph(0x21, 6, code8, {0b100000}),
              glyph(0x22, 4, code8, {0b1111}), glyph(0x23, 7, code8, {0})});
  // Two glyphs differ from the first one's width; the message names the earlier, 0x22, not 0x23.
  auto refused = writePsf(font, 2, {});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().report(),
            "font 2: glyph 0x0022 is 4 pixels wide, glyph 0x0020 6; a PSF font has one width");
  EXPECT_EQ(refused.status().remedy(), io::Remedy::kOneWidth);
  EXPECT_EQ(refused.status().remedyWords(), "pads or crops every glyph");

  // Cropped to 5 columns, glyph 0x21's pixel in column 5 goes; at 10, rows of two bytes.
  auto cropped = writePsf(font, 2, 5);
  ASSERT_TRUE(cropped.ok()) << cropped.status().report();
  EXPECT_EQ(cropped->substr(28, 4), le32(5));
  // At 5 columns and 8 rows a glyph takes 8 bytes, so glyph 0x21 starts at 32 + 8 and glyph 0x22
  // at 32 + 16.
  EXPECT_EQ((*cropped)[32 + 8], '\0');
  EXPECT_EQ(static_cast<uint8_t>((*cropped)[32 + 16]), 0xF0);
  auto padded = writePsf(font, 2, 10);
  ASSERT_TRUE(padded.ok()) << padded.status().report();
  // Now a glyph takes 2 * 8 = 16 bytes, so 32 + 16 is glyph 0x21, whose column 5 is bit 2 of its
  // first byte, 0x04.
  EXPECT_EQ(padded->substr(20, 4), le32(16));
  EXPECT_EQ(static_cast<uint8_t>((*padded)[32 + 16]), 0x04);
  EXPECT_EQ((*padded)[32 + 17], '\0');

  // Height code 0 gives the glyph no rows, although its row data has a bit set.
  auto noRows = writePsf(fontOf({glyph(0x20, 6, 0, {1})}), 1, {});
  ASSERT_FALSE(noRows.ok());
  EXPECT_EQ(noRows.status().report(), "font 1 has no glyph with rows; a PSF font needs a height");
}

}  // namespace
}  // namespace fontfile
