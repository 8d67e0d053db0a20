/*
 * Builds PCF files in memory from small glyph descriptions and checks that parsePcf reads them
 * back, refuses damaged ones, and feeds the importer. A test fills a PcfLayout, usually starting
 * from twoGlyphs; tables() turns it into typed byte blocks and writePcf puts the signature and the
 * table directory before them. Damage is made in two ways: by describing a wrong layout, or by
 * overwriting four bytes of a finished file with poke. The second way depends on the order in
 * which tables() emits its blocks, so a change there moves the offsets the refusal test computes.
 */
#include "fontfile/pcf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/font_import.h"
#include "fontfile/test_raster_picture.h"

namespace fontfile {
namespace {

// A glyph as the tests give it: its metrics and its rows, '#' for a set pixel.
struct TestGlyph {
  // The bearings are measured from the origin, so the bitmap is rsb - lsb pixels wide, whatever
  // the advance `width` says. With lsb -1 and rsb 2 it is 3 wide and starts one pixel left of the
  // origin.
  int lsb, rsb, width, ascent, descent;
  // Top row first. A row shorter than rsb - lsb leaves the rest blank; a longer one may write past
  // the padded row in glyphBits. The number of rows should be ascent + descent, which nothing here
  // checks.
  std::vector<std::string> rows;
};

// byteMsb sets the byte order of the numbers in a table as well as taking part in the bitmap's,
// while `compressed` affects the metrics table alone.
struct Layout {
  bool byteMsb = true, bitMsb = true;
  int padIndex = 2, unitIndex = 0;  // glyph padding 1 << padIndex, scan unit 1 << unitIndex
  bool compressed = true;
};

struct PcfLayout {
  Layout layout;
  std::vector<TestGlyph> glyphs;
  std::vector<std::pair<std::string, std::string>> stringProps;
  std::vector<std::pair<std::string, int>> intProps;
  // Written as table types 2 and 256 respectively; an empty optional leaves its table out of the
  // file.
  std::optional<std::pair<int, int>> accelerators, bdfAccelerators;  // ascent, descent
  // Columns are the code's low byte and rows its high byte. The defaults of 0 for both rows give
  // plain one-byte codes.
  int firstCol = 0, lastCol = 0, firstRow = 0, lastRow = 0;
  // Row by row, (lastCol - firstCol + 1) * (lastRow - firstRow + 1) entries. The writer copies the
  // list as it is, so a test that changes the ranges must change this too.
  std::vector<uint16_t> encodings;  // glyph index for each code, 0xFFFF for none
  uint16_t defaultChar = 0xFFFF;
  std::vector<std::string> names;
};

// Bytes of one table in its own byte order, after its little-endian format word.
struct TableBytes {
  uint32_t type;
  uint32_t format;
  std::string bytes;
  bool msb;
  // The format word is little-endian in either case, since a reader needs it to learn the order of
  // what follows; its bit 4 then decides the order put() uses by default.
  TableBytes(uint32_t t, uint32_t f) : type(t), format(f), msb((f & 4) != 0) { put(f, 4, false); }
  void put(uint32_t v, int n) { put(v, n, msb); }
  void put(uint32_t v, int n, bool bigEndian) {
    for (int i = 0; i < n; ++i) {
      const int shift = 8 * (bigEndian ? n - 1 - i : i);
      bytes += static_cast<char>((v >> shift) & 0xFF);
    }
  }
};

// The bitmap bytes of `g` as the layout stores them: rows padded, bits and scan units
// turned as bdftopcf turns them.
std::string glyphBits(const TestGlyph& g, const Layout& l) {
  const size_t pad = size_t{1} << l.padIndex, unit = size_t{1} << l.unitIndex;
  // A glyph with rsb one below lsb gives (-1 + 7) / 8 = 0 bytes, so the negative-width case can
  // still be written out.
  const size_t rowBytes = static_cast<size_t>(g.rsb - g.lsb + 7) / 8;
  // Rounded up to the padding: the 10-wide glyph needs 2 bytes a row, which stay 2 with padding 1
  // or 2 and become 4 or 8 with padding 4 or 8.
  const size_t stride = (rowBytes + pad - 1) / pad * pad;
  std::string out;
  for (const std::string& row : g.rows) {
    std::string bytes(stride, '\0');
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c] != '#') continue;
      const int bit = l.bitMsb ? 7 - static_cast<int>(c % 8) : static_cast<int>(c % 8);
      bytes[c / 8] = static_cast<char>(bytes[c / 8] | (1 << bit));
    }
    out += bytes;
  }
  // Scan units are reversed over the glyph's whole data, not row by row, so a unit wider than the
  // padding spans rows. With 2-byte rows, padding 1 and unit 4, three rows make 6 bytes: the first
  // 4 are reversed and the last 2, no full unit, stay as they are.
  if (l.bitMsb != l.byteMsb)
    for (size_t k = 0; unit > 1 && k + unit <= out.size(); k += unit)
      std::reverse(out.begin() + static_cast<ptrdiff_t>(k),
                   out.begin() + static_cast<ptrdiff_t>(k + unit));
  return out;
}

// The default layout gives 8 | 4 | 2 = 0xE, and 0x10E when `kind` is 0x100 for compressed metrics.
uint32_t formatWord(const Layout& l, uint32_t kind) {
  return kind | static_cast<uint32_t>(l.unitIndex) << 4 | (l.bitMsb ? 8u : 0u) |
         (l.byteMsb ? 4u : 0u) | static_cast<uint32_t>(l.padIndex);
}

std::vector<TableBytes> tables(const PcfLayout& s) {
  const Layout& l = s.layout;
  std::vector<TableBytes> out;
  // Without properties the table is absent, and the directory entries after it move up by one.
  if (!s.stringProps.empty() || !s.intProps.empty()) {
    TableBytes t(1, formatWord(l, 0));
    std::string strings;
    // Returns where the text starts, taken before it is appended. Equal strings are stored again
    // rather than shared. For twoGlyphs, "FONT" lands at 0, "-x-y-" at 5, "FAMILY_NAME" at 11 and
    // "Tiny" at 23.
    auto add = [&](const std::string& text) {
      const auto at = static_cast<uint32_t>(strings.size());
      strings += text + '\0';
      return at;
    };
    const size_t n = s.stringProps.size() + s.intProps.size();
    t.put(static_cast<uint32_t>(n), 4);
    for (const auto& [k, v] : s.stringProps) {
      t.put(add(k), 4);
      // This byte tells the two kinds apart: 1 makes the following value an offset into the
      // strings, 0 makes it the number itself.
      t.put(1, 1);
      t.put(add(v), 4);
    }
    for (const auto& [k, v] : s.intProps) {
      t.put(add(k), 4);
      t.put(0, 1);
      t.put(static_cast<uint32_t>(v), 4);
    }
    // Records take 9 bytes, so n of them leave the same remainder modulo 4 as n does. Five records
    // are 45 bytes and get 3 more to reach 48.
    if (n % 4) t.bytes += std::string(4 - n % 4, '\0');
    t.put(static_cast<uint32_t>(strings.size()), 4);
    t.bytes += strings;
    out.push_back(t);
  }
  for (auto [type, accel] : {std::pair{2u, s.accelerators}, std::pair{256u, s.bdfAccelerators}}) {
    if (!accel) continue;
    TableBytes t(type, formatWord(l, 0));
    // Ascent and descent follow 8 bytes of fields that stay zero here, as do the 28 bytes after
    // them.
    t.bytes += std::string(8, '\0');
    t.put(static_cast<uint32_t>(accel->first), 4);
    t.put(static_cast<uint32_t>(accel->second), 4);
    t.bytes += std::string(4 + 24, '\0');
    out.push_back(t);
  }
  // Compressed metrics hold one byte a value, biased by 0x80, so -1 is stored as 0x7F and the
  // range is -128 to 127. The other form has 16-bit values with a sixth, zero field after the
  // five.
  TableBytes metrics(4, formatWord(l, l.compressed ? 0x100 : 0));
  metrics.put(static_cast<uint32_t>(s.glyphs.size()), l.compressed ? 2 : 4);
  for (const TestGlyph& g : s.glyphs) {
    for (int v : {g.lsb, g.rsb, g.width, g.ascent, g.descent})
      metrics.put(static_cast<uint32_t>(l.compressed ? v + 0x80 : v), l.compressed ? 1 : 2);
    if (!l.compressed) metrics.put(0, 2);
  }
  out.push_back(metrics);
  TableBytes bitmaps(8, formatWord(l, 0));
  bitmaps.put(static_cast<uint32_t>(s.glyphs.size()), 4);
  std::string data;
  for (const TestGlyph& g : s.glyphs) {
    // Offsets count from the start of the bitmap data, after the offsets and the four sizes. In
    // the default layout twoGlyphs puts its glyphs at 0 and 12, with 24 bytes in all.
    bitmaps.put(static_cast<uint32_t>(data.size()), 4);
    data += glyphBits(g, l);
  }
  // The format has one total for each of the four paddings; the same size goes in all four, so
  // whichever one a reader picks by padIndex fits the data.
  for (int p = 0; p < 4; ++p) bitmaps.put(static_cast<uint32_t>(data.size()), 4);
  bitmaps.bytes += data;
  out.push_back(bitmaps);
  TableBytes enc(32, formatWord(l, 0));
  for (int v : {s.firstCol, s.lastCol, s.firstRow, s.lastRow}) enc.put(static_cast<uint32_t>(v), 2);
  enc.put(s.defaultChar, 2);
  for (uint16_t e : s.encodings) enc.put(e, 2);
  out.push_back(enc);
  if (!s.names.empty()) {
    TableBytes t(128, formatWord(l, 0));
    t.put(static_cast<uint32_t>(s.names.size()), 4);
    std::string strings;
    for (const std::string& n : s.names) {
      t.put(static_cast<uint32_t>(strings.size()), 4);
      strings += n + '\0';
    }
    t.put(static_cast<uint32_t>(strings.size()), 4);
    t.bytes += strings;
    out.push_back(t);
  }
  return out;
}

void putLe(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string writePcf(const PcfLayout& layout) {
  const std::vector<TableBytes> ts = tables(layout);
  std::string out("\1fcp", 4);
  putLe(out, static_cast<uint32_t>(ts.size()));
  // Tables start right after the 8-byte header and the 16-byte entries, at 72 for four tables, and
  // follow each other without padding.
  auto offset = static_cast<uint32_t>(8 + 16 * ts.size());
  for (const TableBytes& t : ts) {
    putLe(out, t.type);
    putLe(out, t.format);
    putLe(out, static_cast<uint32_t>(t.bytes.size()));
    putLe(out, offset);
    offset += static_cast<uint32_t>(t.bytes.size());
  }
  for (const TableBytes& t : ts) out += t.bytes;
  return out;
}

// Two glyphs: a 10-wide one (two bytes a row, an odd number of rows) and a 3-wide one
// that overhangs its advance to the left.
PcfLayout twoGlyphs() {
  PcfLayout s;
  s.glyphs = {
      {0, 10, 11, 3, 0, {"#........#", ".#.#.#.#.#", "##########"}},
      {-1, 2, 2, 2, 1, {"#.#", ".#.", "##."}},
  };
  s.intProps = {{"FONT_ASCENT", 3}, {"FONT_DESCENT", 1}, {"PIXEL_SIZE", 4}};
  s.stringProps = {{"FONT", "-x-y-"}, {"FAMILY_NAME", "Tiny"}};
  s.firstCol = 0x40;
  s.lastCol = 0x42;
  // Code 0x40 names the second glyph, 0x41 none and 0x42 the first, so the records come out in the
  // opposite order to the metrics and a mix-up of glyph index and record index shows.
  s.encodings = {1, 0xFFFF, 0};
  return s;
}

TEST(PcfRead, EveryLayoutGivesTheSameGlyphs) {
  for (int pad = 0; pad < 4; ++pad) {
    for (int unit = 0; unit < 4; ++unit) {
      for (int order = 0; order < 8; ++order) {
        PcfLayout s = twoGlyphs();
        // The bits of `order` are byteMsb, bitMsb and compressed, lowest first: 5 means big-endian
        // numbers, leftmost pixel in the low bit, compressed metrics.
        s.layout = {(order & 1) != 0, (order & 2) != 0, pad, unit, (order & 4) != 0};
        const std::string where = "pad " + std::to_string(1 << pad) + " unit " +
                                  std::to_string(1 << unit) + " order " + std::to_string(order);
        auto font = parsePcf(writePcf(s), "t.pcf");
        ASSERT_TRUE(font.ok()) << where << ": " << font.status().report();
        ASSERT_EQ(font->glyphs.size(), 2u) << where;
        EXPECT_EQ(rasterPicture(font->glyphs[0]), s.glyphs[1].rows) << where;
        EXPECT_EQ(rasterPicture(font->glyphs[1]), s.glyphs[0].rows) << where;
        // Kept rows come out as a whole reading gives them; counted ones only as ink
        // per row above the baseline ("#.#", ".#.", "##." from 2 rows up to 0).
        for (RowUse use : {RowUse::kInk, RowUse::kNone}) {
          // The choice is made per record, not per glyph index: the first entry is for code 0x40,
          // the small glyph, and the second keeps the wide one's rows.
          auto chosen = parsePcf(writePcf(s), "t.pcf", [use](const RasterFont& f) {
            return f.glyphs.size() == 2 ? std::vector<RowUse>{use, RowUse::kRows}
                                        : std::vector<RowUse>{};
          });
          ASSERT_TRUE(chosen.ok()) << where << ": " << chosen.status().report();
          EXPECT_EQ(chosen->glyphs[0].rowCount(), 0u) << where;
          EXPECT_EQ(chosen->glyphs[1].bits, font->glyphs[1].bits) << where;
          EXPECT_EQ(chosen->glyphs[1].rowEnds, font->glyphs[1].rowEnds) << where;
          const std::map<int64_t, int64_t> ink =
              use == RowUse::kInk ? std::map<int64_t, int64_t>{{0, 2}, {1, 1}, {2, 2}}
                                  : std::map<int64_t, int64_t>{};
          EXPECT_EQ(chosen->inkLeftOut, ink) << where;
        }
      }
    }
  }
}

TEST(PcfRead, GivesTheRecordsPcf2bdfWrites) {
  auto font = parsePcf(writePcf(twoGlyphs()), "t.pcf");
  ASSERT_TRUE(font.ok()) << font.status().report();
  const RasterGlyph& g = font->glyphs[0];
  EXPECT_EQ(g.name, "@");  // a printable code names itself
  EXPECT_EQ(g.encoding, 0x40);
  EXPECT_EQ(g.dwidth, 2);
  // Width is 2 - (-1), height 2 + 1, and the lower left corner is the left bearing and the negated
  // descent.
  EXPECT_EQ(std::vector<int>({g.bbxWidth, g.bbxHeight, g.bbxX, g.bbxY}),
            std::vector<int>({3, 3, -1, -1}));
  EXPECT_EQ(font->glyphs[1].encoding, 0x42);
  EXPECT_EQ(font->fontAscent, 3);
  EXPECT_EQ(font->fontDescent, 1);
  EXPECT_EQ(font->properties.at("FAMILY_NAME"), "Tiny");
  EXPECT_EQ(font->properties.at("PIXEL_SIZE"), "4");
  EXPECT_EQ(font->properties.count("FONT"), 0u);
  // The union of the glyphs' boxes.
  EXPECT_EQ(std::vector<int>({font->boxWidth, font->boxHeight, font->boxX, font->boxY}),
            std::vector<int>({11, 4, -1, -1}));
}

TEST(PcfRead, CodesAreByte1TimesTwoHundredFiftySixPlusByte2) {
  PcfLayout s = twoGlyphs();
  s.firstCol = 0x40, s.lastCol = 0x41, s.firstRow = 0x21, s.lastRow = 0x22;
  // Two columns and two rows: entry 3 is row 1, column 1, thus 0x2241. Glyph 0 appears under two
  // codes and so gives two records.
  s.encodings = {0, 0xFFFF, 1, 0};
  s.defaultChar = 0x2140;
  s.names = {"wide", "small"};
  auto font = parsePcf(writePcf(s), "t.pcf");
  ASSERT_TRUE(font.ok()) << font.status().report();
  std::vector<std::pair<int64_t, std::string>> got;
  for (const RasterGlyph& g : font->glyphs) got.emplace_back(*g.encoding, g.name);
  EXPECT_EQ(got, (std::vector<std::pair<int64_t, std::string>>{
                     {0x2140, "wide"}, {0x2240, "small"}, {0x2241, "wide"}}));
  // The property text is decimal, 8512, unlike the hexadecimal digits used for a glyph's name.
  EXPECT_EQ(font->properties.at("DEFAULT_CHAR"), std::to_string(0x2140));

  s.names.clear();
  font = parsePcf(writePcf(s), "t.pcf");
  ASSERT_TRUE(font.ok());
  EXPECT_EQ(font->glyphs[0].name, "2140");  // no name table: the code's digits
}

TEST(PcfRead, AscentFromPropertiesElseTheAccelerators) {
  struct Case {
    const char* name;
    bool props;
    std::optional<std::pair<int, int>> accel, bdfAccel;
    std::optional<int> ascent, descent;
  } cases[] = {
      {"properties first", true, std::pair{9, 9}, std::pair{8, 8}, 3, 1},
      {"BDF accelerators before the old ones", false, std::pair{9, 9}, std::pair{7, 2}, 7, 2},
      {"the old accelerators alone", false, std::pair{6, 2}, std::nullopt, 6, 2},
      {"none", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    PcfLayout s = twoGlyphs();
    // FONT and FAMILY_NAME remain, so the file still has a property table, just one without an
    // ascent or descent.
    if (!c.props) s.intProps.clear();
    s.accelerators = c.accel;
    s.bdfAccelerators = c.bdfAccel;
    auto font = parsePcf(writePcf(s), "t.pcf");
    ASSERT_TRUE(font.ok()) << c.name << ": " << font.status().report();
    EXPECT_EQ(font->fontAscent, c.ascent) << c.name;
    EXPECT_EQ(font->fontDescent, c.descent) << c.name;
    if (c.ascent) {
      EXPECT_EQ(font->properties.at("FONT_ASCENT"), std::to_string(*c.ascent));
    }
  }
}

// Little-endian 32-bit value at `at` of `s`, changed to `v`.
void poke(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

TEST(PcfRead, RefusesMalformedFilesInOneLine) {
  const std::string good = writePcf(twoGlyphs());
  // twoGlyphs' tables: properties, metrics, bitmaps, encodings; entry k's fields at
  // 8 + 16k: type, format, size, offset.
  auto tableOffset = [&](int k) {
    const size_t at = 8 + 16 * static_cast<size_t>(k) + 12;
    return static_cast<size_t>(static_cast<uint8_t>(good[at])) |
           static_cast<size_t>(static_cast<uint8_t>(good[at + 1])) << 8;
  };
  // The value is written little-endian, but the tables here are big-endian past their format word,
  // so the cases give numbers that look turned round. 0x01000000 in the bitmap count is read as 1,
  // 0x00010000 in a bitmap offset as 256, beyond the 24 bytes of data, and 0x7FFF over the
  // two-byte metrics count as 0xFF7F.
  auto changed = [&](size_t at, uint32_t v) {
    std::string s = good;
    poke(s, at, v);
    return s;
  };
  PcfLayout badIndex = twoGlyphs();
  badIndex.encodings = {1, 7, 0};
  PcfLayout badRange = twoGlyphs();
  badRange.firstCol = 0x42, badRange.lastCol = 0x40;
  PcfLayout badNames = twoGlyphs();
  badNames.names = {"only one"};
  PcfLayout negative = twoGlyphs();
  negative.glyphs[1].rsb = -2;
  negative.glyphs[1].rows = {"", "", ""};
  // One glyph 20000 rows tall under every code of a byte: a file of some 80 KB whose
  // records would take some 300 MB.
  PcfLayout tall = twoGlyphs();
  tall.glyphs[0] = {0, 8, 8, 20000, 0, std::vector<std::string>(20000, "#")};
  tall.firstCol = 0, tall.lastCol = 255;
  tall.encodings.assign(256, 0);
  // A compressed metric cannot hold an ascent of 20000.
  tall.layout.compressed = false;
  // Every code's glyph named by one name of 40,000 bytes: some 10 MB of names from 80 KB.
  PcfLayout longNames = twoGlyphs();
  longNames.names = {std::string(40000, 'n'), "b"};
  longNames.firstCol = 0, longNames.lastCol = 255;
  longNames.encodings.assign(256, 0);
  // 1000 properties named by the 1000 longest tails of one string of 20,000 bytes: some
  // 20 MB of distinct names from 30 KB.
  PcfLayout longProps = twoGlyphs();
  // Little-endian tables let poke() write the name offsets below as they are meant to be read.
  longProps.layout.byteMsb = false;
  longProps.stringProps = {{std::string(20000, 'p'), "v"}};
  longProps.intProps.assign(999, {"i", 1});
  std::string tails = writePcf(longProps);
  const auto props =
      size_t{static_cast<uint8_t>(tails[20])} | size_t{static_cast<uint8_t>(tails[21])} << 8;
  // Past the format word and the count, 4 bytes each, record i starts at 9 * i with its name
  // offset. Pointing it at string byte i gives a name of 20000 - i letters, so no two names are
  // equal.
  for (uint32_t i = 0; i < 1000; ++i) poke(tails, props + 8 + 9 * i, i);
  struct Case {
    const char* name;
    std::string bytes;
    const char* words;
  } cases[] = {
      {"records beyond the budget", writePcf(tall), "would take too much memory as records"},
      {"names beyond the budget", writePcf(longNames), "would take too much memory as records"},
      {"properties beyond the budget", tails, "the properties would take too much memory"},
      {"no signature", "STARTFONT", "not a PCF file"},
      {"table count too large", changed(4, 1000), "counts more tables than the file holds"},
      {"table past the end", changed(8 + 12, 1 << 20),
       "PCF_PROPERTIES table (offset 1048576) lies past the end"},
      {"metrics counted past the table", changed(tableOffset(1) + 4, 0x7FFF),
       "PCF_METRICS table ends before"},
      {"bitmap offset outside", changed(tableOffset(2) + 8, 0x00010000),
       "glyph 0 (code 0x0042)'s bitmap lies outside PCF_BITMAPS"},
      {"bitmap count other than metrics", changed(tableOffset(2) + 4, 0x01000000),
       "PCF_BITMAPS holds 1 glyphs and PCF_METRICS 2"},
      {"unknown metrics format", changed(tableOffset(1), 0x200),
       "PCF_METRICS table has a format unknown here (0x00000200)"},
      {"property name outside", changed(tableOffset(0) + 8, 0x00100000),
       "a property's name or value lies outside"},
      {"no bitmaps", changed(8 + 32, 0x4000), "no PCF_BITMAPS table"},
      {"encoding of a missing glyph", writePcf(badIndex), "code 0x0041 glyph 7 of 2"},
      {"byte range reversed", writePcf(badRange), "no ranges of bytes"},
      {"names counted otherwise", writePcf(badNames), "PCF_GLYPH_NAMES names 1 glyphs"},
      {"negative width", writePcf(negative), "negative width or height"},
  };
  for (const Case& c : cases) {
    auto font = parsePcf(c.bytes, "t.pcf");
    ASSERT_FALSE(font.ok()) << c.name;
    const std::string report = font.status().report();
    EXPECT_EQ(report.rfind("t.pcf: ", 0), 0u) << c.name << ": " << report;
    EXPECT_NE(report.find(c.words), std::string::npos) << c.name << ": " << report;
    EXPECT_EQ(report.find('\n'), std::string::npos) << c.name;
  }
}

TEST(PcfRead, EveryCutOfAFileIsRefusedOrRead) {
  PcfLayout s = twoGlyphs();
  s.names = {"a", "b"};
  s.bdfAccelerators = std::pair{3, 1};
  const std::string good = writePcf(s);
  for (size_t n = 0; n < good.size(); ++n) {
    auto font = parsePcf(good.substr(0, n), "t.pcf");
    // A cut file may still be readable, so success is allowed; what must not happen is a failure
    // of another kind than a refusal.
    if (!font.ok()) {
      EXPECT_TRUE(font.status().isRefused()) << n;
    }
  }
  EXPECT_TRUE(parsePcf(good, "t.pcf").ok());
}

TEST(PcfImport, IsDetectedAndFittedAsBdfIs) {
  PcfLayout s = twoGlyphs();
  // An ascent of 6 and a descent of 2 put the baseline under row 5 of the cell, which is where the
  // wide glyph's bottom row is looked for at the end.
  s.intProps = {{"FONT_ASCENT", 6}, {"FONT_DESCENT", 2}};
  const std::string bytes = writePcf(s);
  EXPECT_EQ(detectFontFormat(bytes), FontFormat::kPcf);
  EXPECT_EQ(formatNamed("pcf"), FontFormat::kPcf);
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  // The small glyph's left column lies left of its cell: refused strictly, dropped by --fit.
  auto strict = convert::importFont(bytes, "t.pcf", {}, fonts[0]);
  ASSERT_FALSE(strict.ok());
  EXPECT_NE(strict.status().report().find("glyph \"@\" (code 0x0040) has a set pixel at column -1"),
            std::string::npos)
      << strict.status().report();
  convert::ImportRequest fit;
  fit.fit = true;
  auto fitted = convert::importFont(bytes, "t.pcf", fit, fonts[0]);
  ASSERT_TRUE(fitted.ok()) << fitted.status().report();
  ASSERT_EQ(fonts[0].glyphCount, 2);
  EXPECT_EQ(fonts[0].glyphs[1].code, 0x42);
  // The cell takes the advance, 11, not the bitmap's 10 columns, so the full bottom row sets ten
  // bits and leaves the eleventh clear.
  EXPECT_EQ(fonts[0].glyphs[1].width, 11);
  EXPECT_EQ(fonts[0].glyphs[1].rows[5], 0b1111111111);  // the bottom row, on the baseline
}

}  // namespace
}  // namespace fontfile
