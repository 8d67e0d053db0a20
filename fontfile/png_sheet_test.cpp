/*
 * Drives the sheet writer and reader against each other in memory with GoogleTest. A sample font
 * is written to PNG bytes, which a test either reads straight back or decodes into a picture,
 * paints on, encodes again and hands to readSheet. Expected pixels and places come from a
 * SheetLayout built from the same font, so the tests follow the grid and do not repeat its
 * arithmetic. Edits are made on decoded pixels or on the layout text, then checked through the
 * refusal's words and remedy, or through the list of changes when fitting is asked for.
 */
#include "fontfile/png_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "image/png_read.h"
#include "testkit/memory_file_system.h"

namespace fontfile {
namespace {

using fontstore::Font;
using fontstore::Glyph;

// 20 glyphs over two lines of the grid, in code order: widths 2..13, the heights 13
// (height codes 169 and 170), 8 and 6, pixels that differ from glyph to glyph.
Font sampleFont() {
  // Picked by i % 4, which gives 13, 13, 8 and 6 rows in turn. Two codes share the height 13 so
  // that a test can see which one fitting chooses.
  constexpr uint8_t kHeightCodes[] = {169, 170, 6, 197};
  Font f;
  // The array has room for kMaxGlyphs, but only the first glyphCount entries are in use; the rest
  // stay zeroed.
  f.glyphs.assign(fontstore::kMaxGlyphs, Glyph{});
  f.glyphCount = 20;
  for (int i = 0; i < f.glyphCount; ++i) {
    Glyph& g = f.glyphs[static_cast<size_t>(i)];
    // Steps of 37 keep the codes ascending and distinct: glyph 2 has 32 + 74 = 0x006A, glyph 18
    // has 698. The last is set to 0x4041, still the highest, so that a code with a nonzero first
    // digit is drawn too.
    g.code = static_cast<uint16_t>(i == 19 ? 0x4041 : 0x20 + 37 * i);
    // Runs 2..13 and starts over: glyph 11 is 13 wide, glyph 12 is 2 again, glyph 19 is 2 + 7 = 9.
    g.width = static_cast<uint8_t>(2 + i % 12);
    g.heightCode = kHeightCodes[i % 4];
    for (int y = 0; y < fontstore::glyphHeight(g); ++y) {
      // The product wraps modulo 2^32, which is well defined for unsigned values. The largest
      // shift is 12 + 3 = 15, leaving 17 bits, enough for the widest row of 13.
      const auto bits = (static_cast<uint32_t>(i + 1) * 2654435761u) >> (y + 3);
      // The mask leaves no bit past the width, and rows below the height stay zero from Glyph{}.
      // The comparisons with sameRows depend on both, since the reader sets bits only where it
      // finds ink.
      g.rows[y] = static_cast<uint16_t>(bits & ((1u << g.width) - 1));
    }
  }
  return f;
}

// All 13 rows alike, bits past the width and height included.
bool sameRows(const Glyph& a, const Glyph& b) {
  return std::equal(std::begin(a.rows), std::end(a.rows), std::begin(b.rows));
}

// Returns a copy of the file's bytes because the memory file system ends with this function. The
// checks are EXPECT, not ASSERT, since GoogleTest's ASSERT macros return without a value and so do
// not fit a function that returns one.
std::string sheetBytes(const Font& font) {
  testkit::MemoryFileSystem files;
  auto file = files.create("s.png");
  EXPECT_TRUE(file.ok());
  const io::Status s = writeSheetPng(**file, font);
  EXPECT_TRUE(s.ok()) << s.report();
  EXPECT_TRUE((*file)->close().ok());
  const std::vector<uint8_t>& bytes = files.bytes("s.png");
  return std::string(bytes.begin(), bytes.end());
}

// The picture as an RGB PNG again, with its text chunks: what a paint program that
// keeps them writes.
std::string encoded(const image::PngPicture& p) {
  // Filled by the sink below, which appends each piece the encoder hands it; the row callback
  // supplies the pixels one line at a time.
  std::string bytes;
  const io::Status s = image::writePng(
      [&bytes](std::span<const uint8_t> b) {
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
        return io::Status();
      },
      p.width, p.height,
      [&p](int y, std::span<uint32_t> row) {
        for (int x = 0; x < p.width; ++x) row[static_cast<size_t>(x)] = p.at(x, y);
      },
      p.texts);
  EXPECT_TRUE(s.ok()) << s.report();
  return bytes;
}

// The picture of a sheet with its layout chunk.
io::Result<image::PngPicture> readPicture(const std::string& bytes) {
  // The keyword and its length limit are set so that the layout chunk comes back in `texts`, where
  // the edits change it and from where encoded() writes it out again.
  image::PngLimits limits;
  limits.keyword = kSheetKeyword;
  limits.maxTextBytes = kMaxLayoutBytes;
  return image::readPng(bytes, "s.png", limits);
}

void paint(image::PngPicture& p, int x, int y, uint32_t colour) {
  // Pixels lie row after row. Requires (x, y) inside the picture, as nothing here checks it.
  p.pixels[static_cast<size_t>(y * p.width + x)] = colour;
}

// Read without fit, so a single changed pixel outside the cells or any ink past a glyph's edge
// would end in a refusal. The sample is in code order already, so glyph i read is glyph i written.
TEST(PngSheet, RoundTripGivesTheGlyphsBack) {
  const Font font = sampleFont();
  auto read = readSheet(sheetBytes(font), "s.png", false);
  ASSERT_TRUE(read.ok()) << read.status().report();
  EXPECT_TRUE(read->changes.empty());
  ASSERT_EQ(read->glyphs.size(), size_t{font.glyphCount});
  for (size_t i = 0; i < read->glyphs.size(); ++i) {
    EXPECT_TRUE(fontstore::sameVisibleGlyph(read->glyphs[i], font.glyphs[i])) << i;
    // Stricter than the visible comparison: it takes in the bits past the width and the rows below
    // the height, which have to be zero on both sides.
    EXPECT_TRUE(sameRows(read->glyphs[i], font.glyphs[i])) << i;  // nothing past the width
  }
}

TEST(PngSheet, DrawsEachGlyphInItsCellOnePixelEach) {
  const Font font = sampleFont();
  const SheetLayout layout = SheetLayout::ofFont(font);
  // Glyph 11 sets the width, 2 + 11 = 13, and the glyphs with codes 169 and 170 set the height.
  // With 16 columns the 20 glyphs take two lines, the second with four cells and twelve unused
  // places.
  EXPECT_EQ(layout.cellWidth(), 13);
  EXPECT_EQ(layout.cellHeight(), 13);
  auto picture = readPicture(sheetBytes(font));
  ASSERT_TRUE(picture.ok());
  ASSERT_EQ(picture->width, layout.width());
  ASSERT_EQ(picture->height, layout.height());
  for (size_t i = 0; i < layout.cells().size(); ++i) {
    const SheetCell& c = layout.cells()[i];
    const Glyph& g = font.glyphs[i];
    for (int y = 0; y < layout.cellHeight(); ++y) {
      for (int x = 0; x < layout.cellWidth(); ++x) {
        // The cell is as large as the largest glyph, so most glyphs leave a grey margin at the
        // right or the bottom; a pixel has to be within both width and height to be ink or paper.
        const bool inside = x < g.width && y < fontstore::glyphHeight(g);
        const uint32_t expected = !inside                     ? kSheetOutside
                                  : fontstore::pixel(g, x, y) ? kSheetInk
                                                              : kSheetPaper;
        ASSERT_EQ(picture->at(c.x + x, c.y + y), expected) << i << " " << x << "," << y;
      }
    }
    // Separators left of and above every cell, and legend digits above those.
    EXPECT_EQ(picture->at(c.x - 1, c.y), kSheetSeparator) << i;
    EXPECT_EQ(picture->at(c.x, c.y - 1), kSheetSeparator) << i;
    int digits = 0;
    // The band is 25 rows high and a separator row lies between it and the cell, so it runs from
    // c.y - 26 to c.y - 2.
    for (int y = c.y - 26; y < c.y - 1; ++y)
      for (int x = c.x; x < c.x + 13; ++x) digits += picture->at(x, y) == kSheetLegendText;
    // A lower bound that holds whatever the code: four digits of five rows, and no row of a
    // digit's shape is empty, so at least 20 pixels have the text colour.
    EXPECT_GE(digits, 4 * 5) << i;
  }
}

// The sheet is a palette of 4 bits a pixel whose colours are those of the RGB picture
// the writer wrote before: each place's colour, a cell's pixels ink or paper.
TEST(PngSheet, WritesFourBitsAPixelInTheSameColours) {
  const Font font = sampleFont();
  const SheetLayout layout = SheetLayout::ofFont(font);
  const std::string bytes = sheetBytes(font);
  // Makes sure the two header bytes read next exist. In a PNG the signature takes 8 bytes, the
  // header chunk's length and type 8, the width and height 8, which puts the bit depth at offset
  // 24 and the colour type at 25.
  ASSERT_GT(bytes.size(), 26u);
  // Six colours need three bits, and the next depth PNG allows for a palette is 4.
  EXPECT_EQ(bytes[24], 4) << "bits a pixel";
  EXPECT_EQ(bytes[25], 3) << "a palette";
  image::PngPicture before;
  before.width = layout.width();
  before.height = layout.height();
  for (int y = 0; y < layout.height(); ++y) {
    for (int x = 0; x < layout.width(); ++x) {
      const SheetSpot spot = layout.spotAt(x, y);
      // For a cell this is the grey outside the glyph; it is replaced below where the pixel lies
      // within the glyph's width and height.
      uint32_t colour = SheetLayout::colourOf(spot);
      if (spot.kind == SheetSpot::Kind::kCell) {
        const Glyph& g = font.glyphs[static_cast<size_t>(spot.cell)];
        if (spot.column < g.width && spot.row < fontstore::glyphHeight(g))
          colour = fontstore::pixel(g, spot.column, spot.row) ? kSheetInk : kSheetPaper;
      }
      // Appended in the order the loops run, row by row, which is the order the picture keeps its
      // pixels in.
      before.pixels.push_back(colour);
    }
  }
  auto now = readPicture(bytes);
  // Sent through the encoder and the decoder too, so that both pictures compared come from
  // readPng. It carries no text chunk, hence the default limits.
  auto rgb = image::readPng(encoded(before), "rgb.png");
  ASSERT_TRUE(now.ok() && rgb.ok());
  EXPECT_EQ(now->width, rgb->width);
  EXPECT_EQ(now->height, rgb->height);
  EXPECT_EQ(now->pixels, rgb->pixels);
  // Equal pictures alone would not show that the sample uses the whole palette; this makes sure
  // each of the six colours really occurs in what was compared.
  for (uint32_t colour : {kSheetInk, kSheetPaper, kSheetOutside, kSheetSeparator, kSheetLegendPaper,
                          kSheetLegendText})
    EXPECT_NE(std::count(now->pixels.begin(), now->pixels.end(), colour), 0) << colour;
}

TEST(PngSheet, CellsOfANarrowFontAreThreeWideSoItsCodesDoNotTouch) {
  Font font = sampleFont();
  font.glyphCount = 5;
  for (int i = 0; i < font.glyphCount; ++i) {
    // Only the width changes, so rows may keep bits from the old, wider glyph. That is why the
    // glyphs are compared below by what is visible and not by sameRows.
    font.glyphs[static_cast<size_t>(i)].width = 2;
    font.glyphs[static_cast<size_t>(i)].rows[0] = 0b10;
  }
  const SheetLayout layout = SheetLayout::ofFont(font);
  // The widest glyph has 2 columns, but a legend digit needs 3. In a cell 2 wide the digit would
  // start one pixel further left, on the separator's column.
  EXPECT_EQ(layout.cellWidth(), 3);
  auto picture = readPicture(sheetBytes(font));
  ASSERT_TRUE(picture.ok());
  for (const SheetCell& c : layout.cells()) {
    // Five glyphs make a single line, so counting from the picture's top stays within one legend
    // band, rows 0..24 with the cells at row 26.
    for (int y = 0; y < c.y - 1; ++y)  // the legend band: no digit on the separator's column
      EXPECT_EQ(picture->at(c.x - 1, y), kSheetLegendPaper) << c.x << "," << y;
    // The third column of a cell whose glyph is 2 wide lies outside the glyph.
    EXPECT_EQ(picture->at(c.x + 2, c.y), kSheetOutside);
  }
  auto read = readSheet(sheetBytes(font), "s.png", false);
  ASSERT_TRUE(read.ok()) << read.status().report();
  for (size_t i = 0; i < read->glyphs.size(); ++i)
    EXPECT_TRUE(fontstore::sameVisibleGlyph(read->glyphs[i], font.glyphs[i])) << i;
}

TEST(PngSheet, InkIsAnyDarkPixelAndPaperAnyLightOne) {
  const Font font = sampleFont();
  auto picture = readPicture(sheetBytes(font));
  ASSERT_TRUE(picture.ok());
  const SheetCell c = SheetLayout::ofFont(font).cells()[11];  // 13 wide, 6 rows
  for (int x = 0; x < 13; ++x) {
    // Its luma is (299 * 48 + 587 * 32 + 114 * 16) / 1000 = 34, below the limit of 128; the grey's
    // is 160, above it. Both rows are within the glyph's 6, so reading without fit accepts them.
    paint(*picture, c.x + x, c.y, 0xFF302010);      // a dark brown: ink
    paint(*picture, c.x + x, c.y + 1, 0xFFA0A0A0);  // a mid-light grey: paper
  }
  auto read = readSheet(encoded(*picture), "s.png", false);
  ASSERT_TRUE(read.ok()) << read.status().report();
  // Thirteen columns of ink set the low 13 bits. The neighbour to the left is compared as well, to
  // show that painting from the first column on did not reach it.
  EXPECT_EQ(read->glyphs[11].rows[0], 0x1FFF);
  EXPECT_EQ(read->glyphs[11].rows[1], 0);
  EXPECT_TRUE(sameRows(read->glyphs[10], font.glyphs[10]));
}

// What an edit of the sheet's picture or layout chunk does, with and without fit.
TEST(PngSheet, EditsOutsideTheGlyphsAreRefusedOrFitted) {
  const Font font = sampleFont();
  const SheetLayout layout = SheetLayout::ofFont(font);
  // Both references point into `layout` and are captured by the edits, so the layout has to
  // outlive the cases. With cells 13 wide this one starts at x = 1 + 2 * 14 = 29, y = 26.
  const SheetCell& narrow = layout.cells()[2];  // code 0x006A, 4 wide, 8 rows (code 6)
  const SheetCell& last = layout.cells()[19];   // code 0x4041, 9 wide, 6 rows
  using Edit = std::function<void(image::PngPicture&)>;
  // Makes an edit that replaces the layout text. The text is captured by value because the edit
  // runs long after the argument is gone; index 0 is right because the writer stores a single text
  // chunk.
  auto chunk = [](const std::string& text) {
    return [text](image::PngPicture& p) { p.texts[0].text = text; };
  };
  struct Case {
    const char* name;
    Edit edit;
    bool fit;
    std::string words;                      // in the refusal, or in the fit's report
    // Left at -1 when fitting changes no glyph; the loop at the end then expects each glyph to be
    // as written.
    int glyph = -1;                         // fitted: this glyph's
    int width = 0;                          // width
    int heightCode = 0;                     // and height code then
    io::Remedy remedy = io::Remedy::kNone;  // refused: what the refusal points to
    std::string remedyWords = "";
  };
  // A layout text has to fail first on the rule its case names: the cell's size is checked before
  // the glyph list, and the whole text before the picture's size. A first cell belongs at (1, 26),
  // so x = 2 counts as moved. The long chunk measures 300000 + 15 for the keyword + 1 for the zero
  // after it = 300016 bytes; the nested one, at 200016, stays under the limit and reaches the
  // parser.
  const std::vector<Case> cases = {
      {"ink right of the width", [&](auto& p) { paint(p, narrow.x + 6, narrow.y + 2, kSheetInk); },
       false,
       "s.png: glyph 0x006A has ink at (" + std::to_string(narrow.x + 6) + ", " +
           std::to_string(narrow.y + 2) + "), right of its width 4",
       -1, 0, 0, io::Remedy::kFit, "widens it"},
      {"ink right of the width, fit",
       [&](auto& p) { paint(p, narrow.x + 6, narrow.y + 2, kSheetInk); }, true,
       "glyph 0x006A: widened from 4 to 7 to hold its ink", 2, 7, 6},
      {"ink below the height", [&](auto& p) { paint(p, last.x, last.y + 7, kSheetInk); }, false,
       "glyph 0x4041 has ink at (" + std::to_string(last.x) + ", " + std::to_string(last.y + 7) +
           "), below its 6 rows",
       -1, 0, 0, io::Remedy::kFit, "makes it taller"},
      // 13 rows: the sheet's 13-row glyphs have 169 and 170 alike, the lower wins.
      {"ink below the height, fit", [&](auto& p) { paint(p, last.x, last.y + 8, kSheetInk); }, true,
       "glyph 0x4041: made 13 rows tall (height code 169) to hold its ink", 19, 9, 169},
      {"ink on row 7 of a 6-row glyph, fit",
       [&](auto& p) { paint(p, last.x, last.y + 6, kSheetInk); }, true,
       "glyph 0x4041: made 8 rows tall (height code 6)", 19, 9, 6},
      {"a separator painted", [&](auto& p) { paint(p, narrow.x - 1, narrow.y + 3, kSheetInk); },
       false,
       "the pixel at (" + std::to_string(narrow.x - 1) + ", " + std::to_string(narrow.y + 3) +
           ") on a separator beside glyph 0x006A was changed (1 outside the cells in all); only "
           "cells hold glyphs",
       -1, 0, 0, io::Remedy::kFit, "ignores them"},
      {"a separator painted, fit",
       [&](auto& p) { paint(p, narrow.x - 1, narrow.y + 3, kSheetInk); }, true,
       "1 changed pixels outside the cells ignored, the first at (" + std::to_string(narrow.x - 1) +
           ", " + std::to_string(narrow.y + 3) + ") on a separator beside glyph 0x006A"},
      {"the legend painted", [&](auto& p) { paint(p, narrow.x + 1, narrow.y - 10, kSheetPaper); },
       false, "in the legend above glyph 0x006A was changed", -1, 0, 0, io::Remedy::kFit,
       "ignores them"},
      {"an unused place painted",
       [&](auto& p) { paint(p, p.width - 3, p.height - 3, kSheetPaper); }, false,
       "in the unused place after the last glyph was changed", -1, 0, 0, io::Remedy::kFit,
       "ignores them"},
      {"no layout chunk", [](auto& p) { p.texts[0].keyword = "Comment"; }, false,
       "s.png: no \"fontblock-sheet\" chunk: not a sheet", -1, 0, 0, io::Remedy::kSheetExport},
      {"picture cut", [](auto& p) { p.height -= 1; }, false,
       "the picture is " + std::to_string(layout.width()) + " x " +
           std::to_string(layout.height() - 1) + " pixels, its layout chunk says " +
           std::to_string(layout.width()) + " x " + std::to_string(layout.height())},
      {"chunk not JSON", chunk("{\"sheet\":"), false, "layout chunk is malformed: not a JSON"},
      {"another version", chunk(R"({"sheet":2})"), false, "\"sheet\" is not 1"},
      {"cell too wide", chunk(R"({"sheet":1,"cell":[14,13],"columns":1,"glyphs":[]})"), false,
       "the cell is not 2..13 pixels wide"},
      {"no glyphs", chunk(R"({"sheet":1,"cell":[4,8],"columns":1,"glyphs":[]})"), false,
       "\"glyphs\" is not a list of 1 to 800"},
      {"glyph wider than its cell",
       chunk(R"({"sheet":1,"cell":[4,8],"columns":1,"glyphs":[[65,5,6,1,26]]})"), false,
       "glyph 0 has a value out of range"},
      {"height code of no height",
       chunk(R"({"sheet":1,"cell":[4,8],"columns":1,"glyphs":[[65,4,7,1,26]]})"), false,
       "glyph 0's height code 7 is not for its cell"},
      {"13 rows in an 8-row cell",
       chunk(R"({"sheet":1,"cell":[4,8],"columns":1,"glyphs":[[65,4,169,1,26]]})"), false,
       "glyph 0's height code 169 is not for its cell"},
      {"cell moved", chunk(R"({"sheet":1,"cell":[4,8],"columns":1,"glyphs":[[65,4,6,2,26]]})"),
       false, "glyph 0x0041's cell is not at its place on the grid"},
      {"chunk too long", chunk(std::string(300000, ' ')), false,
       "s.png: its \"fontblock-sheet\" chunk is 300016 bytes long, more than the 262144 it may "
       "have"},
      // Dropped as it is parsed, the nesting leaves a layout without its glyphs' values.
      {"chunk nested deep", chunk(std::string(200000, '[')), false,
       "layout chunk is malformed: not a JSON object"},
  };
  const std::string written = sheetBytes(font);
  for (const Case& c : cases) {
    // Decoded afresh for each case, so that no edit carries over to the next.
    auto picture = readPicture(written);
    ASSERT_TRUE(picture.ok());
    c.edit(*picture);
    // Only the case that cuts the picture needs this: it lowers the height, and the pixels of the
    // last row have to go with it. For the others the size is already right.
    picture->pixels.resize(static_cast<size_t>(picture->width * picture->height));
    auto read = readSheet(encoded(*picture), "s.png", c.fit);
    if (!c.fit) {
      ASSERT_FALSE(read.ok()) << c.name;
      EXPECT_NE(read.status().report().find(c.words), std::string::npos)
          << c.name << ": " << read.status().report();
      EXPECT_EQ(read.status().remedy(), c.remedy) << c.name;
      EXPECT_EQ(read.status().remedyWords(), c.remedyWords) << c.name;
      continue;
    }
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.status().report();
    // An edit here touches one thing, so a second line would mean that fitting also changed
    // something it was not asked about.
    ASSERT_EQ(read->changes.size(), 1u) << c.name;
    EXPECT_NE(read->changes[0].find(c.words), std::string::npos)
        << c.name << ": " << read->changes[0];
    for (size_t i = 0; i < read->glyphs.size(); ++i) {
      const Glyph& g = read->glyphs[i];
      if (static_cast<int>(i) != c.glyph) {
        EXPECT_TRUE(fontstore::sameVisibleGlyph(g, font.glyphs[i])) << c.name << " " << i;
        continue;
      }
      // The fitted glyph is checked by its new size only; its ink differs from the sample by the
      // painted pixel.
      EXPECT_EQ(g.width, c.width) << c.name;
      EXPECT_EQ(g.heightCode, c.heightCode) << c.name;
    }
  }
}

// A grey save keeps each colour outside the cells as a grey of about its luminance
// (BT.601: separator 104, legend paper 241, legend text 32): read as that colour. A grey
// nearer another colour, or a colour off the sheet's, is still a change.
TEST(PngSheet, OutsideTheCellsAGreySaveKeepsEachColourClass) {
  const Font font = sampleFont();
  const SheetLayout layout = SheetLayout::ofFont(font);
  const SheetCell& narrow = layout.cells()[2];
  // Puts the level in all three channels at full opacity, the only form other than the exact
  // colour in which a pixel outside the cells is accepted.
  auto grey = [](uint32_t level) { return 0xFF000000 | level << 16 | level << 8 | level; };
  struct Case {
    const char* name;
    int x, y;  // from the cell of glyph 0x006A
    uint32_t colour;
    bool same;
  } cases[] = {
      {"separator as ImageMagick's grey", -1, 3, grey(106), true},
      {"separator at the tolerance", -1, 3, grey(110), true},
      {"separator past it", -1, 3, grey(111), false},
      {"separator as the cells' grey", -1, 3, grey(208), false},
      {"legend paper as grey", 1, -10, grey(242), true},
      {"legend paper as white", 1, -10, grey(255), false},
      {"separator nearly its colour", -1, 3, 0xFF4070B1, false},
  };
  const std::string written = sheetBytes(font);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = readPicture(written);
    ASSERT_TRUE(picture.ok());
    // The whole picture grey, as a grey save makes it, but for the one pixel of the case.
    for (uint32_t& pixel : picture->pixels) {
      // The same weights and the same rounding down as the reader's, so the converted pixels
      // outside the cells match their colour's level exactly and only the painted one can decide
      // the result. In the cells, ink becomes 0, paper 255 and the surrounding grey 208, each
      // still on its side of 128.
      const uint32_t luma =
          (299 * (pixel >> 16 & 0xFF) + 587 * (pixel >> 8 & 0xFF) + 114 * (pixel & 0xFF)) / 1000;
      pixel = grey(luma);
    }
    // Painted after the conversion, or the case's colour would be turned grey as well.
    paint(*picture, narrow.x + c.x, narrow.y + c.y, c.colour);
    auto read = readSheet(encoded(*picture), "s.png", false);
    EXPECT_EQ(read.ok(), c.same) << (read.ok() ? "" : read.status().report());
    if (!read.ok()) continue;
    ASSERT_EQ(read->glyphs.size(), 20u);
    for (size_t i = 0; i < read->glyphs.size(); ++i)
      EXPECT_TRUE(fontstore::sameVisibleGlyph(read->glyphs[i], font.glyphs[i])) << i;
  }
}

// The glyphs come in code order whatever the sheet's; a code two cells have is refused
// or, with fit, the first cell's kept.
TEST(PngSheet, GlyphsComeInCodeOrderAndARepeatedCodeIsRefusedOrLeftOut) {
  const Font font = sampleFont();
  Font reversed = font;
  // Reverses only the glyphs in use; turning the whole array round would move blank entries into
  // the first 20 places.
  std::reverse(reversed.glyphs.begin(), reversed.glyphs.begin() + reversed.glyphCount);
  auto read = readSheet(sheetBytes(reversed), "s.png", false);
  ASSERT_TRUE(read.ok()) << read.status().report();
  ASSERT_EQ(read->glyphs.size(), size_t{font.glyphCount});
  for (size_t i = 0; i < read->glyphs.size(); ++i)
    EXPECT_TRUE(fontstore::sameVisibleGlyph(read->glyphs[i], font.glyphs[i])) << i;

  Font repeated = font;  // every cell 0x0041, in the sheet's legend too
  for (int i = 0; i < repeated.glyphCount; ++i) repeated.glyphs[static_cast<size_t>(i)].code = 0x41;
  // A second code, lower than the rest but in a later cell, so that sorting has to move cell 5 to
  // the front. The order becomes cells 5, 0, 1, 2 and so on, and cell 1 is the first to repeat a
  // code.
  repeated.glyphs[5].code = 0x40;
  const std::string bytes = sheetBytes(repeated);
  auto strict = readSheet(bytes, "s.png", false);
  ASSERT_FALSE(strict.ok());
  EXPECT_EQ(strict.status().report(),
            "s.png: glyph 0x0041 in cell 1 repeats a code that an earlier glyph has");
  EXPECT_EQ(strict.status().remedy(), io::Remedy::kFit);
  EXPECT_EQ(strict.status().remedyWords(), "keeps the first");
  auto fitted = readSheet(bytes, "s.png", true);
  ASSERT_TRUE(fitted.ok()) << fitted.status().report();
  ASSERT_EQ(fitted->glyphs.size(), 2u);
  // Code 0x40 from cell 5 comes first, then 0x41 from cell 0: the sort is stable, so among equal
  // codes the earliest cell stays in front and is the one kept. The other 18 of the 20 are left
  // out.
  EXPECT_TRUE(fontstore::sameVisibleGlyph(fitted->glyphs[0], repeated.glyphs[5]));
  EXPECT_TRUE(fontstore::sameVisibleGlyph(fitted->glyphs[1], repeated.glyphs[0]));
  EXPECT_EQ(fitted->changes, std::vector<std::string>{
                                 "18 glyphs left out of 20: 18 with a code an earlier glyph has"});
}

TEST(PngSheet, RefusesFontsItCannotHoldAndAFileThatIsNotAPng) {
  Font empty;  // no glyphs
  // The array is full size but glyphCount is 0, and it is the count that decides whether there is
  // anything to draw.
  empty.glyphs.assign(fontstore::kMaxGlyphs, Glyph{});
  testkit::MemoryFileSystem files;
  auto file = files.create("s.png");
  ASSERT_TRUE(file.ok());
  // Refused before anything is written, which is why the same file can serve for the next font.
  EXPECT_FALSE(writeSheetPng(**file, empty).ok());
  Font heightless = sampleFont();
  // Code 7 gives no height. Glyph 3 has the code 32 + 3 * 37 = 143, the 0x008F in the message.
  heightless.glyphs[3].heightCode = 7;
  const io::Status s = writeSheetPng(**file, heightless);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.report(), "Glyph 0x008F has height code 7, of no height; a sheet cannot hold it");
  // Read with fit to show that fitting does not rescue input that is no PNG at all.
  auto read = readSheet("STARTFONT 2.1\n", "s.png", true);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.status().report(), "s.png is not a PNG file");
  // Wider than 800 cells of 13 pixels on one line: refused before its pixels are decoded.
  image::PngPicture wide;
  // One pixel past the limit of 1 + 800 * 14 = 11201. The picture has no layout chunk either, so
  // the message also shows that the size is checked before the chunk is looked for.
  wide.width = SheetLayout::largestWidth() + 1;
  wide.height = 1;
  wide.pixels.assign(static_cast<size_t>(wide.width), kSheetPaper);
  auto tooWide = readSheet(encoded(wide), "s.png", true);
  ASSERT_FALSE(tooWide.ok());
  // The height limit comes from 800 lines of 25 + 1 + 13 = 39 rows and the closing separator:
  // 31201.
  EXPECT_EQ(tooWide.status().report(),
            "s.png: the picture is 11202 x 1 pixels, more than the 11201 x 31201 it may be");
}

}  // namespace
}  // namespace fontfile
