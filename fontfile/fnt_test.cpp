/*
 * Builds FNT, NE and PE font files in memory and checks that parseFnt, parseFon and importFont
 * read or refuse them as expected. A TestFace goes through writeFnt to become one font's bytes,
 * and writeFon or writePe wraps such fonts into an executable, with put laying down the
 * little-endian numbers for all three. Malformed files are mostly made by overwriting bytes of a
 * good one at fixed offsets, so a change to a writer's layout means changing those offsets too.
 * The tests share no state; each builds its own faces and files.
 */
#include "fontfile/fnt.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "convert/font_import.h"
#include "fontfile/test_raster_picture.h"

namespace fontfile {
namespace {

// A face as the tests give it; each glyph its width and rows, '#' for a set pixel.
struct TestFace {
  // 0x300 selects the version 3.0 table in writeFnt; any other value is written with the 2.0
  // layout, whatever number the header then carries.
  uint16_t version = 0x300;
  uint8_t charset = 0;
  // The descent is the difference, here 1. A height above the number of rows given leaves the
  // remaining rows blank; more rows than the height would spill into the next column's bytes.
  int ascent = 2, height = 3;
  // The glyphs take consecutive codes from here, and the last code is stored in one byte, so first
  // + glyphs - 1 must stay within 255.
  uint8_t first = 'A';
  std::vector<std::pair<int, std::vector<std::string>>> glyphs;
  std::string name = "Test";
  uint16_t type = 0;
};

// Writes the low `n` bytes of `v` at `at`, lowest first, so 0x300 in two bytes becomes 00 03. The
// string grows with zeros when the field ends past it, and bytes already there are overwritten,
// which lets the tests both build and patch files with it.
void put(std::string& s, size_t at, uint32_t v, int n) {
  if (s.size() < at + static_cast<size_t>(n)) s.resize(at + static_cast<size_t>(n), '\0');
  for (int i = 0; i < n; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

std::string writeFnt(const TestFace& f) {
  const bool v3 = f.version == 0x300;
  const size_t tableAt = v3 ? 148 : 118, entry = v3 ? 6 : 4;
  // The table has one entry more than there are glyphs, left zero and outside first..last. For two
  // glyphs in version 3.0 it ends at 148 + 6 * 3 = 166, where the first bitmap starts.
  std::string s(tableAt + entry * (f.glyphs.size() + 1), '\0');
  put(s, 0, f.version, 2);
  put(s, 66, f.type, 2);
  put(s, 68, 10, 2);
  put(s, 70, 96, 2);
  put(s, 72, 96, 2);
  put(s, 74, static_cast<uint32_t>(f.ascent), 2);
  put(s, 83, 400, 2);
  s[85] = static_cast<char>(f.charset);
  put(s, 88, static_cast<uint32_t>(f.height), 2);
  s[95] = static_cast<char>(f.first);
  s[96] = static_cast<char>(f.first + f.glyphs.size() - 1);
  for (size_t i = 0; i < f.glyphs.size(); ++i) {
    const auto& [width, rows] = f.glyphs[i];
    put(s, tableAt + entry * i, static_cast<uint32_t>(width), 2);
    // The bitmap is appended next, so the present size is its offset; this has to come before the
    // resize. Version 2.0 keeps only 16 bits of it, so such a font must stay below 64 KiB.
    put(s, tableAt + entry * i + 2, static_cast<uint32_t>(s.size()), v3 ? 4 : 2);
    const size_t columns = static_cast<size_t>(width + 7) / 8, at = s.size();
    s.resize(at + columns * static_cast<size_t>(f.height), '\0');
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c] == '#') {
          // Bitmaps are stored column by column, each column `height` bytes. Pixel 9 of row 2 in a
          // glyph 3 rows tall is in byte 1 * 3 + 2 = 5, under the mask 0x80 >> 1 = 0x40.
          char& b = s[at + c / 8 * static_cast<size_t>(f.height) + r];
          b = static_cast<char>(b | 0x80 >> (c % 8));
        }
  }
  // The name's offset is the size before the name is appended, and the file size in the header is
  // written after it, so the order of these steps matters.
  put(s, 105, static_cast<uint32_t>(s.size()), 4);
  s += f.name + '\0';
  put(s, 2, static_cast<uint32_t>(s.size()), 4);
  return s;
}

// An NE executable whose resource table (in 16-byte units) holds a font directory and
// the fonts.
std::string writeFon(const std::vector<std::string>& fonts) {
  std::string s(0x80, '\0');
  s[0] = 'M', s[1] = 'Z';
  put(s, 0x3C, 0x40, 4);
  s[0x40] = 'N', s[0x41] = 'E';
  // The table's offset counts from the NE header, so 0x40 puts it at 0x80 in the file, right
  // behind the 0x80 header bytes.
  put(s, 0x40 + 0x24, 0x40, 2);
  std::string table;
  // A shift of 4 makes the units 16 bytes. The directory's type block that follows leaves its
  // entry's offset and length zero, as the reader passes over entries of types other than RT_FONT.
  put(table, 0, 4, 2);
  put(table, 2, 0x8007, 2);
  put(table, 4, 1, 2);
  // The directory's one entry at 10; the fonts' type block at 22, their entries at 30.
  put(table, 22, 0x8008, 2);
  put(table, 24, static_cast<uint32_t>(fonts.size()), 2);
  const size_t end = 30 + 12 * fonts.size();
  // The closing type id of 0 also brings the table to its full length, which the position of the
  // first font is computed from.
  put(table, end, 0, 2);
  std::string body;
  // The fonts start at the next multiple of 16, since offsets are stored in units. With three
  // fonts the table takes 68 bytes, and 0x80 + 68 = 196 rounds up to 208, the size `s` is padded
  // to below.
  size_t at = (0x80 + table.size() + 15) / 16 * 16;
  for (size_t i = 0; i < fonts.size(); ++i) {
    put(table, 30 + 12 * i, static_cast<uint32_t>(at / 16), 2);
    put(table, 32 + 12 * i, static_cast<uint32_t>((fonts[i].size() + 15) / 16), 2);
    std::string padded = fonts[i];
    padded.resize((padded.size() + 15) / 16 * 16, '\0');
    body += padded;
    at += padded.size();
  }
  s += table;
  s.resize((s.size() + 15) / 16 * 16, '\0');
  return s + body;
}

// A 32-bit (PE) executable with one section of resources: the root directory, the
// fonts' directory (ids 1..n), a language directory and a data entry for each, the fonts.
std::string writePe(const std::vector<std::string>& fonts) {
  std::string s(0x200, '\0');
  s[0] = 'M', s[1] = 'Z';
  put(s, 0x3C, 0x40, 4);
  s.replace(0x40, 4, std::string("PE\0\0", 4));
  put(s, 0x46, 1, 2);        // one section
  put(s, 0x54, 224, 2);      // the optional header's size
  put(s, 0x58, 0x10B, 2);    // PE32
  put(s, 0x58 + 92, 16, 4);  // data directories
  const size_t n = fonts.size();
  // Offsets within the section: a directory is a 16-byte header and 8 bytes an entry, a data entry
  // 16 bytes. With one font the fonts' directory is at 24, its language directory at 48, its data
  // entry at 72 and the font itself at 88.
  const size_t types = 24, languages = types + 16 + 8 * n, entries = languages + 24 * n;
  std::string rsrc(entries + 16 * n, '\0');
  put(rsrc, 14, 1, 2);
  put(rsrc, 16, 8, 4);
  // The high bit marks an offset that leads to another directory; the language entries below leave
  // it clear because theirs lead to data entries.
  put(rsrc, 20, 0x80000000u | types, 4);
  put(rsrc, types + 14, static_cast<uint32_t>(n), 2);
  for (size_t i = 0; i < n; ++i) {
    put(rsrc, types + 16 + 8 * i, static_cast<uint32_t>(i + 1), 4);
    put(rsrc, types + 20 + 8 * i, static_cast<uint32_t>(0x80000000u | (languages + 24 * i)), 4);
    put(rsrc, languages + 24 * i + 14, 1, 2);
    put(rsrc, languages + 24 * i + 16, 0x409, 4);
    put(rsrc, languages + 24 * i + 20, static_cast<uint32_t>(entries + 16 * i), 4);
    // A data entry holds a virtual address, not an offset in the section, so the section's base
    // 0x1000 is added. The size is taken before the font is appended, which makes it the font's
    // start.
    put(rsrc, entries + 16 * i, static_cast<uint32_t>(0x1000 + rsrc.size()), 4);
    put(rsrc, entries + 16 * i + 4, static_cast<uint32_t>(fonts[i].size()), 4);
    rsrc += fonts[i];
  }
  const auto size = static_cast<uint32_t>(rsrc.size());
  put(s, 0x58 + 96 + 16, 0x1000, 4);  // the resource directory
  put(s, 0x58 + 96 + 20, size, 4);
  const size_t section = 0x58 + 224;
  s.replace(section, 5, ".rsrc");
  put(s, section + 8, size, 4);
  put(s, section + 12, 0x1000, 4);
  put(s, section + 16, size, 4);
  // The section's bytes lie at 0x200 in the file but at 0x1000 in memory, so an address must be
  // translated through the section header to find a font.
  put(s, section + 20, 0x200, 4);
  return s + rsrc;
}

// The width of 10 needs two column bytes and the width of 3 one, so a mix-up of row and column
// order shows in the picture.
TestFace twoGlyphs() {
  TestFace f;
  f.glyphs = {{10, {"#........#", ".#.#.#.#.#", "##########"}}, {3, {"#.#", ".#.", "##."}}};
  return f;
}

TEST(FntRead, ReadsVersionsTwoAndThree) {
  for (uint16_t version : {uint16_t{0x200}, uint16_t{0x300}}) {
    TestFace f = twoGlyphs();
    f.version = version;
    auto font = parseFnt(writeFnt(f), "t.fnt");
    ASSERT_TRUE(font.ok()) << version << ": " << font.status().report();
    EXPECT_EQ(font->fontAscent, 2);
    EXPECT_EQ(font->fontDescent, 1);
    EXPECT_EQ(font->properties.at("FACE_NAME"), "Test");
    ASSERT_EQ(font->glyphs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const RasterGlyph& g = font->glyphs[i];
      EXPECT_EQ(g.encoding, 'A' + static_cast<int>(i));
      EXPECT_EQ(g.dwidth, f.glyphs[i].first);
      // The box starts at minus the descent: ascent 2 of 3 rows leaves one row below the baseline.
      EXPECT_EQ(g.bbxY, -1);
      EXPECT_EQ(rasterPicture(g), f.glyphs[i].second) << version;
    }
  }
}

TEST(FntRead, CodesAreWindows1252ForAnsiAndTheBytesOtherwise) {
  TestFace f;
  f.first = 0x80;
  f.glyphs.assign(2, {2, {"#.", ".#", "##"}});  // 0x80 and 0x81
  struct Case {
    uint8_t charset;
    std::vector<int64_t> codes;
    std::string name;
  } cases[] = {
      {0, {0x20AC, 0x81}, "uni20AC"},  // 0x81 is undefined in Windows-1252
      {204, {0x80, 0x81}, "byte80"},
  };
  for (const Case& c : cases) {
    f.charset = c.charset;
    auto font = parseFnt(writeFnt(f), "t.fnt");
    ASSERT_TRUE(font.ok()) << font.status().report();
    EXPECT_EQ(*font->glyphs[0].encoding, c.codes[0]);
    EXPECT_EQ(*font->glyphs[1].encoding, c.codes[1]);
    EXPECT_EQ(font->glyphs[0].name, c.name);
  }
}

TEST(FonRead, ChoosesAFaceByNumberOrSize) {
  TestFace small = twoGlyphs(), tall = twoGlyphs(), other = twoGlyphs();
  tall.height = other.height = 5;
  tall.name = "Tall";
  other.name = "Other";
  other.charset = 204;
  const std::string fon = writeFon({writeFnt(small), writeFnt(tall), writeFnt(other)});
  // Refusals list the faces of the whole file, not just those that match, so the same listing
  // serves several cases.
  const std::string listing =
      "(0: 3 px \"Test\" charset 0, 1: 5 px \"Tall\" charset 0, 2: 5 px \"Other\" charset 204)";
  struct Case {
    const char* name;
    FaceChoice choice;
    std::string nameRead;  // empty: refused with `words`
    std::string words;
    io::Remedy remedy = io::Remedy::kNone;  // what the refusal points to
  } cases[] = {
      {"by number", {1, std::nullopt}, "Tall", ""},
      {"by size", {std::nullopt, 3}, "Test", ""},
      {"neither, of several", {}, "", "several faces " + listing, io::Remedy::kFaceOrSize},
      {"a size several have",
       {std::nullopt, 5},
       "",
       "several faces have that size (0: 3 px",
       io::Remedy::kFace},
      {"a size none has", {std::nullopt, 9}, "", "no such face " + listing},
      {"a number past the last", {3, std::nullopt}, "", "no such face"},
  };
  for (const Case& c : cases) {
    auto font = parseFon(fon, "t.fon", c.choice);
    if (!c.nameRead.empty()) {
      ASSERT_TRUE(font.ok()) << c.name << ": " << font.status().report();
      EXPECT_EQ(font->properties.at("FACE_NAME"), c.nameRead) << c.name;
      continue;
    }
    ASSERT_FALSE(font.ok()) << c.name;
    EXPECT_NE(font.status().report().find("t.fon: " + c.words), std::string::npos)
        << c.name << ": " << font.status().report();
    EXPECT_EQ(font.status().remedy(), c.remedy) << c.name;
  }
  // A PE file's faces are chosen alike.
  auto pe = parseFon(writePe({writeFnt(small), writeFnt(tall)}), "t.fon", {1, std::nullopt});
  ASSERT_TRUE(pe.ok()) << pe.status().report();
  EXPECT_EQ(pe->properties.at("FACE_NAME"), "Tall");
  EXPECT_EQ(rasterPicture(pe->glyphs[1]),
            std::vector<std::string>({"#.#", ".#.", "##.", "...", "..."}));

  // A file of many faces lists the first 8 and counts the rest, in one short line; the
  // face chosen may lie past them.
  std::vector<std::string> twenty(20, writeFnt(small));
  // Face 15 is past the 8 that are listed and the only one 5 pixels tall, so choosing by size must
  // look beyond the listing.
  twenty[15] = writeFnt(tall);
  const std::string many = writeFon(twenty);
  auto several = parseFon(many, "t.fon", {});
  ASSERT_FALSE(several.ok());
  EXPECT_EQ(several.status().text(),
            "t.fon: several faces (0: 3 px \"Test\" charset 0, 1: 3 px \"Test\" charset 0, "
            "2: 3 px \"Test\" charset 0, 3: 3 px \"Test\" charset 0, 4: 3 px \"Test\" charset 0, "
            "5: 3 px \"Test\" charset 0, 6: 3 px \"Test\" charset 0, 7: 3 px \"Test\" charset 0, "
            "and 12 more (20 faces))");
  auto past = parseFon(many, "t.fon", {std::nullopt, 5});
  ASSERT_TRUE(past.ok()) << past.status().report();
  EXPECT_EQ(past->properties.at("FACE_NAME"), "Tall");

  auto one = parseFon(writeFon({writeFnt(tall)}), "t.fon", {});
  ASSERT_TRUE(one.ok()) << one.status().report();
  EXPECT_EQ(one->properties.at("FACE_NAME"), "Tall");
  // A lone FNT font is held to the choice as well: its height is 5, not 3.
  EXPECT_FALSE(parseFnt(writeFnt(tall), "t.fnt", {std::nullopt, 3}).ok());
}

TEST(FntRead, RefusesMalformedFilesInOneLine) {
  TestFace f = twoGlyphs();
  const std::string good = writeFnt(f);
  auto changed = [&](const std::string& base, size_t at, uint32_t v, int n) {
    std::string s = base;
    put(s, at, v, n);
    return s;
  };
  const std::string fon = writeFon({good});
  const std::string pe = writePe({good});
  std::string notExe = fon;
  notExe.replace(0x40, 2, "LE");
  std::string noFont = fon;
  put(noFont, 0x80 + 22, 0x8001, 2);  // the fonts' type block made another type
  // Every character of a font 60000 rows tall drawn by one glyph's bitmap: a file of some
  // 60 KB whose records would take some 800 MB.
  TestFace tall;
  // One record costs 256 + 60000 * (1 + 4) = 300,256 bytes, against a budget of 8 MiB and twice
  // the file, about 8.5 million. The 29th character exceeds it.
  tall.height = 60000;
  tall.glyphs.assign(1, {8, {"#"}});
  std::string shared = writeFnt(tall);
  put(shared, 95, 1, 1);
  put(shared, 96, 255, 1);
  // Widens the table from 2 entries to 256, for characters 1 to 255 and the spare one. The bitmap
  // moves to 148 + 6 * 256, so the first glyph's offset is rewritten below as well.
  shared.insert(148 + 6, std::string(6 * 254, '\0'));
  for (size_t i = 1; i < 255; ++i) {
    put(shared, 148 + 6 * i, 8, 2);
    put(shared, 148 + 6 * i + 2, 148 + 6 * 256, 4);
  }
  put(shared, 148 + 2, 148 + 6 * 256, 4);
  struct Case {
    const char* name;
    std::string bytes;
    bool isFon;
    const char* words;
  } cases[] = {
      {"records beyond the budget", shared, false, "would take too much memory as records"},
      {"version 1.0", changed(good, 0, 0x100, 2), false, "version 1.0; only versions 2.0 and 3.0"},
      {"vector font", changed(good, 66, 1, 2), false, "a vector font"},
      {"characters reversed", changed(good, 96, 'A' - 1, 1), false, "from last to first"},
      {"header cut short", good.substr(0, 100), false, "the FNT header is cut short"},
      {"character table cut short", changed(good, 96, 255, 1), false,
       "character table is cut short"},
      {"bitmap outside", changed(good, 148 + 2, 1 << 20, 4), false,
       "the bitmap of character 65 lies outside the font"},
      {"ascent above the height", changed(good, 74, 9, 2), false, "ascent is more than its height"},
      {"no NE header", changed(fon, 0x3C, 1 << 20, 4), true,
       "an executable without a Windows header"},
      {"neither NE nor PE", notExe, true, "an executable that is neither NE nor PE"},
      {"PE without resources", changed(pe, 0x58 + 96 + 20, 0, 4), true,
       "a PE file without resources"},
      {"PE resources outside", pe.substr(0, pe.size() - 10), true, "the PE resources lie outside"},
      {"PE font outside", changed(pe, 0x200 + 24 + 16 + 8 + 24, 0x7000, 4), true,
       "font resource 0 lies outside the file"},
      {"font outside", changed(fon, 0x80 + 30, 0xFFFF, 2), true, "font resource 0 lies outside"},
      {"no font", noFont, true, "no font resource (RT_FONT)"},
      {"table past the end", fon.substr(0, 0x80 + 26), true, "runs past the end of the file"},
  };
  // Both readers are given the same file name, so one check covers the start of every report.
  for (const Case& c : cases) {
    auto font = c.isFon ? parseFon(c.bytes, "t.fon", {}) : parseFnt(c.bytes, "t.fon");
    ASSERT_FALSE(font.ok()) << c.name;
    const std::string report = font.status().report();
    EXPECT_EQ(report.rfind("t.fon", 0), 0u) << c.name << ": " << report;
    EXPECT_NE(report.find(c.words), std::string::npos) << c.name << ": " << report;
  }
  for (const std::string& whole : {fon, pe}) {
    // Cuts each file at every length, down to nothing. A prefix that still reads is accepted; one
    // that does not must give a refusal and no other kind of error.
    for (size_t n = 0; n < whole.size(); ++n) {
      auto font = parseFon(whole.substr(0, n), "t.fon", {});
      if (!font.ok()) {
        EXPECT_TRUE(font.status().isRefused()) << n;
      }
    }
  }
}

// A height the block cannot hold is named as the FNT header gives it.
TEST(FntImport, AHeightItCannotHoldIsNamedInTheHeadersTerms) {
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  auto refused = convert::importFont(writeFnt(twoGlyphs()), "t.fnt", {}, fonts[0]);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.status().report(),
            "t.fnt: the font is 3 rows tall (the FNT header's dfPixHeight); the font block holds "
            "heights 6, 8 and 13");
}

TEST(FonImport, IsDetectedAndAFaceChosen) {
  TestFace f = twoGlyphs();
  f.height = 8;
  f.ascent = 6;
  const std::string fon = writeFon({writeFnt(f), writeFnt(twoGlyphs())});
  EXPECT_EQ(detectFontFormat(fon), FontFormat::kFon);
  EXPECT_EQ(detectFontFormat(writeFnt(f)), FontFormat::kFnt);
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  convert::ImportRequest request;
  // Just the first face is 8 pixels tall; the other has 3, so the size settles which one is
  // imported.
  request.sizePixels = 8;
  auto changes = convert::importFont(fon, "t.fon", request, fonts[0]);
  ASSERT_TRUE(changes.ok()) << changes.status().report();
  ASSERT_EQ(fonts[0].glyphCount, 2);
  EXPECT_EQ(fonts[0].glyphs[0].width, 10);
  EXPECT_EQ(fonts[0].glyphs[0].rows[2], 0b1111111111);

  // The codes of a face of another character set than ANSI are its bytes, and a note says so.
  for (uint8_t charset : {uint8_t{0}, uint8_t{204}}) {
    f.charset = charset;
    std::vector<std::string> notes;
    convert::ImportRequest noted;
    noted.notes = &notes;
    ASSERT_TRUE(convert::importFont(writeFnt(f), "t.fnt", noted, fonts[0]).ok());
    EXPECT_EQ(notes, charset == 0
                         ? std::vector<std::string>{}
                         : std::vector<std::string>{"codes are the bytes of character set 204, not "
                                                    "Unicode code points"});
  }

  // The request still carries the size 8. The text is a BDF file's first line alone, so the
  // expected words show that the choice is refused, not the missing remainder.
  auto bdf = convert::importFont("STARTFONT 2.1\n", "t.bdf", request, fonts[0]);
  ASSERT_FALSE(bdf.ok());
  EXPECT_NE(bdf.status().report().find("no faces to choose"), std::string::npos);
}

}  // namespace
}  // namespace fontfile
