#include "render/text_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "image/png_file.h"
#include "image/png_read.h"
#include "io/files.h"
#include "testkit/memory_file_system.h"
#include "testkit/test_fonts.h"

namespace render {
namespace {

// Font 0: 'A' 3 wide, a full column at x 0; 'B' 2 wide, only its top right pixel; a
// space 2 wide; 'C' twice, 1 and 2 wide, each its bottom left pixel. 6 rows, but 'B'
// is 8 rows (heightCode 6): the font is 8 rows high. Font 1 has 'A' only, 13 rows.
fontstore::FontTable table() {
  using testkit::glyph;
  fontstore::FontTable t;
  fontstore::allocateGlyphArrays(t);
  t[0] = testkit::fontOf(
      {glyph('A', 3, 197, {1, 1, 1, 1, 1, 1}), glyph('B', 2, 6, {2}), glyph(' ', 2, 197),
       glyph('C', 1, 197, {0, 0, 0, 0, 0, 1}), glyph('C', 2, 197, {0, 0, 0, 0, 0, 1})},
      "Zero");
  t[1] = testkit::fontOf({glyph('A', 4, 169, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8})}, "One");
  return t;
}

CodeLine codes(const std::string& text) { return CodeLine(text.begin(), text.end()); }

// The picture as rows of '.' (paper), '#' (ink) and 'L' (label).
std::vector<std::string> rows(const TextPicture& p) {
  std::vector<std::string> out;
  std::vector<uint8_t> indices(static_cast<size_t>(p.width()));
  for (int y = 0; y < p.height(); ++y) {
    p.drawRow(y, indices);
    std::string row;
    for (uint8_t index : indices) row += ".#L"[index];
    out.push_back(row);
  }
  return out;
}

TEST(TextRender, LaysGlyphsOutAsThePreviewDoes) {
  const fontstore::FontTable t = table();
  RenderRequest request;
  request.lines = {codes("AXBC"), codes("B")};  // X: missing, takes no room
  request.fonts = {0};
  const std::vector<std::string> expected = {
      "#...#...",  // A, B's top right pixel, C (1 wide) and C (2 wide)
      "#.......",  //
      "#.......",  //
      "#.......",  //
      "#.......",  //
      "#....##.",  // the two C glyphs' bottom left pixels, one after the other
      "........",  // B is 8 rows: the font's height
      "........",  //
      ".#......",  // the second line: B at the left
      "........", "........", "........", "........", "........", "........", "........",
  };
  EXPECT_EQ(rows(renderText(t, request).value()), expected);
  EXPECT_EQ(missingCodes(t[0], request.lines), std::vector<uint16_t>{'X'});
}

TEST(TextRender, WrapsAtTheLastSpaceThatFits) {
  const fontstore::Font font = table()[0];
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no width, one line", "AA AA", 0, {"AA AA"}},
      {"fits", "AA", 6, {"AA"}},
      {"at the space, dropped", "AA AA", 8, {"AA", "AA"}},
      {"the space that overflows ends the line", "AA AA", 6, {"AA", "AA"}},
      {"no space: before the glyph that does not fit", "AAAA", 7, {"AA", "AA"}},
      {"a glyph wider than the width keeps a line", "AA", 2, {"A", "A"}},
      {"the last space of several", "A A AA", 9, {"A A", "AA"}},
      {"a missing code takes no room", "AXXA", 6, {"AXXA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> got;
    for (const CodeLine& line : wrapLine(font, codes(c.text), c.width))
      got.emplace_back(line.begin(), line.end());
    EXPECT_EQ(got, c.expected);
  }
}

TEST(TextRender, AllFontsUnderEachOtherWithTheirNames) {
  const fontstore::FontTable t = table();
  RenderRequest request;
  request.lines = {codes("A")};
  request.fonts = {0, 1};
  request.labels = true;
  const TextPicture p = renderText(t, request).value();
  EXPECT_EQ(p.width(), 12 * 8) << "the label \"Font 0: Zero\" is the widest";
  EXPECT_EQ(p.height(), 16 + 8 + 4 + 16 + 13);
  const std::vector<std::string> r = rows(p);
  EXPECT_NE(r[5].find('L'), std::string::npos) << "font 0's label";
  EXPECT_EQ(r[16].substr(0, 3), "#..");
  EXPECT_EQ(r[28 + 16 + 12].substr(0, 4), "...#") << "font 1's 13th row";
  EXPECT_EQ(r[26], std::string(static_cast<size_t>(p.width()), '.')) << "the gap between fonts";
}

TEST(TextRender, WritesThePictureScaled) {
  const fontstore::FontTable t = table();
  RenderRequest request;
  request.lines = {codes("AB")};
  request.fonts = {0};
  const TextPicture picture = renderText(t, request).value();
  const std::string path = ::testing::TempDir() + "text_render_test.png";
  io::PosixFileSystem files;
  auto file = files.create(path);
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(writeTextPng(**file, picture, 3, {0xFF000000u, 0xFFFFFFFFu, 0xFF00FF00u}).ok());
  file->reset();
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  ASSERT_EQ(image::readPng(path, w, h, px), "");
  ASSERT_EQ(w, 15);
  ASSERT_EQ(h, 24);
  const std::vector<std::string> unscaled = rows(picture);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool ink = unscaled[static_cast<size_t>(y / 3)][static_cast<size_t>(x / 3)] == '#';
      EXPECT_EQ(px[static_cast<size_t>(y * w + x)], ink ? 0xFFFFFFFFu : 0xFF000000u)
          << x << "," << y;
    }
  }
}

std::string bytesOf(const std::function<io::Status(const image::ByteSink&)>& write) {
  std::string bytes;
  const io::Status s = write([&bytes](std::span<const uint8_t> b) {
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    return io::Status();
  });
  EXPECT_TRUE(s.ok()) << s.report();
  return bytes;
}

// A picture of ink, paper and labels is a palette of 2 bits a pixel whose colours are
// those of the RGB picture the writer wrote before.
TEST(TextRender, WritesTwoBitsAPixelInTheSameColours) {
  const fontstore::FontTable t = table();
  RenderRequest request;
  request.lines = {codes("ABC C")};
  request.fonts = {0, 1};
  request.labels = true;
  const TextPicture picture = renderText(t, request).value();
  const std::array<uint32_t, 3> colours = {0xFFE2FFE2u, 0xFF000000u, 0xFF006900u};
  const int scale = 3;
  testkit::MemoryFileSystem files;
  auto file = files.create("t.png");
  ASSERT_TRUE(file.ok());
  ASSERT_TRUE(writeTextPng(**file, picture, scale, colours).ok());
  const std::vector<uint8_t>& written = files.bytes("t.png");
  ASSERT_GT(written.size(), 26u);
  EXPECT_EQ(written[24], 2) << "bits a pixel";
  EXPECT_EQ(written[25], 3) << "a palette";
  std::vector<uint8_t> indices(static_cast<size_t>(picture.width()));
  const std::string rgb = bytesOf([&](const image::ByteSink& sink) {
    return image::writePng(sink, picture.width() * scale, picture.height() * scale,
                           [&](int y, std::span<uint32_t> row) {
                             picture.drawRow(y / scale, indices);
                             for (size_t x = 0; x < row.size(); ++x)
                               row[x] = colours[indices[x / scale]];
                           });
  });
  auto now = image::readPng(std::string(written.begin(), written.end()), "t.png");
  auto before = image::readPng(rgb, "rgb.png");
  ASSERT_TRUE(now.ok() && before.ok());
  EXPECT_EQ(now->width, before->width);
  EXPECT_EQ(now->height, before->height);
  EXPECT_EQ(now->pixels, before->pixels);
  EXPECT_NE(std::count(now->pixels.begin(), now->pixels.end(), colours[2]), 0) << "a label";
}

// The picture's size at its scale is checked before it is held: at most 1000000 pixels a
// side (libpng's limit) and 2^28 in all. Font 0's 'A' is 3 wide, the font 8 high.
TEST(TextRender, RefusesAPictureLargerThanTheLimitBeforeHoldingIt) {
  const fontstore::FontTable t = table();
  struct Case {
    const char* name;
    size_t letters;  // 'A's on each line
    size_t lines;
    int width;
    int scale;
    std::string expected;  // the refusal; "" for a picture
  };
  const std::string limits =
      " pixels is too large to write (at most 1000000 a side and "
      "268435456 in all); nothing written";
  const Case cases[] = {
      {"a long line at the largest scale, just within", 2730, 1, 0, 64, ""},
      {"one glyph more", 2731, 1, 0, 64, "A picture of 524352 x 512" + limits},
      {"the widest wrapping width at the largest scale", 1, 1, 65535, 64,
       "A picture of 4194240 x 512" + limits},
      {"as wide as libpng allows, too many pixels", 1, 1, 15625, 64,
       "A picture of 1000000 x 512" + limits},
      {"more lines than libpng allows", 1, 200000, 0, 1, "A picture of 3 x 1600000" + limits},
      {"wrapped onto more lines than libpng allows", 200000, 1, 3, 1,
       "A picture of 3 x 1600000" + limits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderRequest request;
    request.lines.assign(c.lines, CodeLine(c.letters, 'A'));
    request.fonts = {0};
    request.width = c.width;
    request.scale = c.scale;
    const auto picture = renderText(t, request);
    if (c.expected.empty()) {
      ASSERT_TRUE(picture.ok()) << picture.status().report();
      EXPECT_EQ(picture.value().width(), 3 * static_cast<int>(c.letters));
    } else {
      ASSERT_FALSE(picture.ok());
      EXPECT_TRUE(picture.status().isRefused());
      EXPECT_EQ(picture.status().report(), c.expected);
    }
  }
}

// A picture held at one scale and written at a larger one is refused with nothing written.
TEST(TextRender, WritingRefusesAScaleThePictureWasNotCheckedAt) {
  RenderRequest request;
  request.lines = {CodeLine(2731, 'A')};
  request.fonts = {0};
  const auto picture = renderText(table(), request);
  ASSERT_TRUE(picture.ok()) << picture.status().report();
  const std::string path = ::testing::TempDir() + "text_render_refused.png";
  io::PosixFileSystem files;
  auto file = files.create(path);
  ASSERT_TRUE(file.ok());
  const io::Status s = writeTextPng(**file, picture.value(), 64, {0, 0, 0});
  EXPECT_TRUE(s.isRefused());
  EXPECT_EQ(s.report().substr(0, 33), "A picture of 524352 x 512 pixels ");
  EXPECT_EQ(*(*file)->size(), 0);
}

}  // namespace
}  // namespace render
