/*
 * Checks readPng on PNG files built in memory. Small pictures come from libpng's own writer
 * through a description of their samples, or from writePng; further chunks, whole or damaged, are
 * then spliced in after the header or the bytes are cut and altered. Accepted files are compared
 * by pixels and kept text, refused ones by their message, which shows whether the chunk scan,
 * libpng or the reader's own limits stopped them.
 */
#include "image/png_read.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "testkit/png_chunks.h"

namespace image {
namespace {

using namespace std::string_literals;

// The PNG file of a picture `width` pixels wide whose rows hold `samples` (each
// component of each pixel, in order) at `bitDepth` bits of `colourType`, with a palette
// and its transparency for palette pictures, written with libpng's own writer.
struct Encoding {
  int colourType;
  // Must be a depth that PNG allows for the colour type; samples have to fit in it, or their high
  // bits would run into the neighbouring sample.
  int bitDepth;
  int width;
  // The number of rows is the picture's height. A row holds width times the components per pixel,
  // so one grey and alpha pixel takes two samples.
  std::vector<std::vector<int>> samples;  // one vector per row
  std::vector<png_color> palette = {};
  // One alpha byte per palette entry from index 0; entries beyond its end are opaque.
  std::vector<png_byte> transparency = {};
};

// The encoding must be one libpng accepts: no error handler or setjmp is set up, so an error in
// libpng would end the program instead of failing a test.
std::string encode(const Encoding& e) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &bytes,
      [](png_structp p, png_bytep data, size_t size) {
        // The io pointer is the address of `bytes` given to png_set_write_fn, so the output
        // gathers in the string that is returned.
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  const auto height = static_cast<png_uint_32>(e.samples.size());
  png_set_IHDR(png, info, static_cast<png_uint_32>(e.width), height, e.bitDepth, e.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (!e.palette.empty())
    png_set_PLTE(png, info, e.palette.data(), static_cast<int>(e.palette.size()));
  if (!e.transparency.empty()) {
    png_set_tRNS(png, info, e.transparency.data(), static_cast<int>(e.transparency.size()),
                 nullptr);
  }
  png_write_info(png, info);
  for (const std::vector<int>& samples : e.samples) {
    // Rounded up to whole bytes: three 1-bit samples take (3 + 7) / 8 = 1 byte. The bytes must
    // start at zero because the samples are ORed in.
    std::vector<png_byte> row((samples.size() * static_cast<size_t>(e.bitDepth) + 7) / 8);
    size_t bit = 0;
    for (int v : samples) {
      // A 16-bit sample is stored high byte first, as PNG requires: 0x1234 becomes 12 34.
      if (e.bitDepth == 16) {
        row[bit / 8] = static_cast<png_byte>(v >> 8);
        row[bit / 8 + 1] = static_cast<png_byte>(v);
      } else {
        // Samples fill a byte from its high bits down. At 4 bits the shifts are 4 and 0, so {1, 0}
        // packs to 0x10; at 1 bit {1, 0, 1} uses 7, 6 and 5 and gives 0xA0. At 8 bits the shift is
        // 0.
        const size_t shift = 8 - static_cast<size_t>(e.bitDepth) - bit % 8;
        row[bit / 8] = static_cast<png_byte>(row[bit / 8] | v << shift);
      }
      bit += static_cast<size_t>(e.bitDepth);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

TEST(PngRead, EveryColourTypeAndDepthBecomesRgba) {
  struct Case {
    const char* name;
    Encoding encoding;
    std::vector<uint32_t> expected;
  };
  // Grey below 8 bits is scaled to the full range: 1 of 3 becomes 85 (0x55), and 8 of 15 becomes
  // 136 (0x88). A 16-bit component keeps its high byte without rounding, so 0xCDFF gives 0xCD.
  // Expected values put alpha first, so the RGBA samples 9, 8, 7, 6 read 0x06090807. In the
  // transparent palette only entry 0 has an alpha byte, so entry 1 stays opaque.
  const std::vector<Case> cases = {
      {"grey 1-bit",
       {PNG_COLOR_TYPE_GRAY, 1, 3, {{1, 0, 1}}},
       {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
      {"grey 2-bit", {PNG_COLOR_TYPE_GRAY, 2, 2, {{1, 3}}}, {0xFF555555, 0xFFFFFFFF}},
      {"grey 4-bit", {PNG_COLOR_TYPE_GRAY, 4, 2, {{0, 8}}}, {0xFF000000, 0xFF888888}},
      {"grey 16-bit", {PNG_COLOR_TYPE_GRAY, 16, 2, {{0x1234, 0xFFFF}}}, {0xFF121212, 0xFFFFFFFF}},
      {"grey+alpha 8-bit", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 1, {{0x40, 0x80}}}, {0x80404040}},
      {"RGB 8-bit",
       {PNG_COLOR_TYPE_RGB, 8, 2, {{1, 2, 3, 250, 251, 252}}},
       {0xFF010203, 0xFFFAFBFC}},
      {"RGB 16-bit", {PNG_COLOR_TYPE_RGB, 16, 1, {{0xAB00, 0xCDFF, 0x0101}}}, {0xFFABCD01}},
      {"RGBA 8-bit", {PNG_COLOR_TYPE_RGB_ALPHA, 8, 1, {{9, 8, 7, 6}}}, {0x06090807}},
      {"palette 1-bit",
       {PNG_COLOR_TYPE_PALETTE, 1, 3, {{0, 1, 1}}, {{10, 20, 30}, {40, 50, 60}}},
       {0xFF0A141E, 0xFF28323C, 0xFF28323C}},
      {"palette 4-bit, transparent entry",
       {PNG_COLOR_TYPE_PALETTE, 4, 2, {{1, 0}}, {{0, 0, 0}, {255, 0, 0}}, {0}},
       {0xFFFF0000, 0x00000000}},
      {"two rows", {PNG_COLOR_TYPE_GRAY, 8, 1, {{5}, {6}}}, {0xFF050505, 0xFF060606}},
  };
  for (const Case& c : cases) {
    auto picture = readPng(encode(c.encoding), "t.png");
    ASSERT_TRUE(picture.ok()) << c.name << ": " << picture.status().report();
    EXPECT_EQ(picture->width, c.encoding.width) << c.name;
    EXPECT_EQ(picture->height, static_cast<int>(c.encoding.samples.size())) << c.name;
    // Comparing whole vectors also checks the number of pixels.
    EXPECT_EQ(picture->pixels, c.expected) << c.name;
  }
}

// The limits hold a view of the keyword, not a copy, so its characters must outlive them; the
// tests pass string literals.
PngLimits keeping(std::string_view keyword, size_t maxTextBytes) {
  PngLimits limits;
  limits.keyword = keyword;
  limits.maxTextBytes = maxTextBytes;
  return limits;
}

TEST(PngRead, ReadsBackWhatTheWriterWroteWithTheTextAskedFor) {
  const int width = 5, height = 3;
  std::string bytes;
  // The sheet's chunk is longer than the limit on the kept one: skipped, it is not read.
  const std::vector<PngText> texts = {{"fontblock-sheet", std::string(3000, 'x') + "{}"},
                                      {"Comment", "second"},
                                      {"Comment", "third"}};
  io::Status s = writePng(
      [&bytes](std::span<const uint8_t> b) {
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
        return io::Status();
      },
      width, height,
      [](int y, std::span<uint32_t> row) {
        // Rows start 40 apart and are 5 wide, so no two pixels share a value. Pixel (4, 2) is 2 *
        // 40 + 4 = 84, or 0x54, and pixel (0, 1) is 40, or 0x28.
        for (size_t x = 0; x < row.size(); ++x)
          row[x] = 0xFF000000u | static_cast<uint32_t>(y * 40 + static_cast<int>(x));
      },
      texts);
  ASSERT_TRUE(s.ok()) << s.report();
  auto picture = readPng(bytes, "t.png", keeping("Comment", 100));
  ASSERT_TRUE(picture.ok()) << picture.status().report();
  ASSERT_EQ(picture->width, width);
  ASSERT_EQ(picture->height, height);
  EXPECT_EQ(picture->at(4, 2), 0xFF000054u);
  EXPECT_EQ(picture->at(0, 1), 0xFF000028u);
  // Two chunks have this keyword, and only the first is kept.
  ASSERT_EQ(picture->texts.size(), 1u);
  ASSERT_NE(picture->text("Comment"), nullptr);
  EXPECT_EQ(*picture->text("Comment"), "second");
  EXPECT_EQ(picture->text("fontblock-sheet"), nullptr);
  // The stored chunk is 3018 bytes, 15 of keyword, a zero byte and 3002 of text, which the limit
  // of 3100 admits.
  auto sheet = readPng(bytes, "t.png", keeping("fontblock-sheet", 3100));
  ASSERT_TRUE(sheet.ok()) << sheet.status().report();
  ASSERT_NE(sheet->text("fontblock-sheet"), nullptr);
  EXPECT_EQ(*sheet->text("fontblock-sheet"), texts[0].text);
  // The default limits name no keyword, so the file's three texts are passed over without an
  // error.
  auto none = readPng(bytes, "t.png");
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->texts.empty());
}

// The kept text chunk in each of its kinds, and chunks of other keywords that are never
// read: too long, broken, or with what libpng would refuse.
TEST(PngRead, KeepsTheFirstTextOfItsKeywordInAnyKindAndSkipsTheOthers) {
  using testkit::deflated;
  using testkit::pngChunk;
  const std::string good = encode({PNG_COLOR_TYPE_GRAY, 8, 2, {{1, 2}}});
  // The s suffix makes a string of the literal's full length; as a plain C string it would end at
  // the zero byte after the keyword.
  std::string badCrc = pngChunk("tEXt", "other\0text"s);
  // A chunk ends with its checksum, so flipping a bit of the last byte spoils the checksum and
  // leaves the data intact.
  badCrc.back() ^= 1;
  struct Case {
    const char* name;
    std::string chunks;
    const char* expected;
  };
  // After the keyword and its zero byte, zTXt has a compression method byte, then zlib data. iTXt
  // has a compression flag, a method, a language and a translated keyword, each of these two ended
  // by a zero byte, then the text; in the plain case both are empty, hence the five zeros in a
  // row. The second of the two "k" chunks is over the 1000-byte limit, yet does no harm: once a
  // text is kept, later ones are dropped without a length check.
  const std::vector<Case> cases = {
      {"tEXt", pngChunk("tEXt", "k\0plain"s), "plain"},
      {"zTXt", pngChunk("zTXt", "k\0\0"s + deflated("zipped")), "zipped"},
      {"iTXt, compressed", pngChunk("iTXt", "k\0\1\0en\0k\0"s + deflated("intl")), "intl"},
      {"iTXt, plain", pngChunk("iTXt", "k\0\0\0\0\0as is"s), "as is"},
      {"the first of two",
       pngChunk("tEXt", "k\0first"s) + pngChunk("tEXt", "k\0"s + std::string(5000, 'x')), "first"},
      {"others skipped",
       pngChunk("zTXt", "other\0\0"s + deflated(std::string(1 << 20, 'a'))) +
           pngChunk("zTXt", "other\0\0not zlib"s) + badCrc + pngChunk("tEXt", "no keyword end") +
           pngChunk("tEXt", "kk\0longer keyword") + pngChunk("tEXt", "k\0kept"s),
       "kept"},
  };
  for (const Case& c : cases) {
    auto picture =
        readPng(testkit::withChunkAfterHeader(good, c.chunks), "t.png", keeping("k", 1000));
    ASSERT_TRUE(picture.ok()) << c.name << ": " << picture.status().report();
    ASSERT_EQ(picture->texts.size(), 1u) << c.name;
    EXPECT_EQ(*picture->text("k"), c.expected) << c.name;
    // The added chunks must leave the decoded pixels unchanged.
    EXPECT_EQ(picture->pixels, (std::vector<uint32_t>{0xFF010101, 0xFF020202})) << c.name;
  }
}

// A length the file cannot hold is refused before anything is allocated for it, and the
// kept text may not pass its limit, stored or decompressed.
TEST(PngRead, RefusesAClaimPastTheFileAndAKeptTextPastItsLimit) {
  using testkit::deflated;
  using testkit::pngChunk;
  const std::string good = encode({PNG_COLOR_TYPE_GRAY, 8, 2, {{1, 2}}});
  // This time the spoiled chunk has the keyword to keep, so it reaches libpng, which drops it with
  // a warning; that warning becomes the end of the message.
  std::string badCrc = pngChunk("tEXt", "k\0text"s);
  badCrc.back() ^= 1;
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;  // the whole message, or with `part` a part of it
    // Set where the rest of the message is libpng's wording or a length that depends on
    // compression.
    bool part = false;
  };
  // The first 33 bytes are the signature (8) and the whole IHDR chunk (25). Stored length counts
  // the keyword and its zero byte, so 1000 characters make 1002. The two long zTXt texts compress
  // well below the limit and pass that check. libpng may allocate 2 * 1000 + 65536 = 67536 bytes
  // for a chunk, so it decompresses the 1500 bytes and takeText refuses them, while 524288 bytes
  // are too many and libpng drops the chunk itself.
  const std::vector<Case> cases = {
      {"a text chunk of 2 GB in 60 bytes",
       good.substr(0, 33) + pngChunk("tEXt", "k\0{"s, 2000000000),
       "t.png: not a readable PNG file: the file ends inside its tEXt chunk of 2000000000 bytes"},
      {"a chunk of no type", testkit::withChunkAfterHeader(good, pngChunk("\x01\x9b[z", "", 5000)),
       "t.png: not a readable PNG file: the file ends inside its \\x01\\x9b[z chunk of 5000 "
       "bytes"},
      {"pixels cut", good.substr(0, good.size() - 20),
       "t.png: not a readable PNG file: the file ends inside its IDAT chunk of", true},
      {"stored text too long",
       testkit::withChunkAfterHeader(good, pngChunk("tEXt", "k\0"s + std::string(1000, 'x'))),
       "t.png: its \"k\" chunk is 1002 bytes long, more than the 1000 it may have"},
      {"decompressed text too long",
       testkit::withChunkAfterHeader(good,
                                     pngChunk("zTXt", "k\0\0"s + deflated(std::string(1500, 'x')))),
       "t.png: its \"k\" chunk holds 1500 bytes of text, more than the 1000 it may hold"},
      {"decompressed text far too long",
       testkit::withChunkAfterHeader(
           good, pngChunk("zTXt", "k\0\0"s + deflated(std::string(1 << 19, 'x')))),
       "t.png: its \"k\" chunk cannot be read (it may hold 1000 bytes of text at most): zTXt: ",
       true},
      {"kept text with a bad checksum", testkit::withChunkAfterHeader(good, badCrc),
       "t.png: its \"k\" chunk cannot be read (it may hold 1000 bytes of text at most): tEXt: "
       "CRC error"},
      {"kept text not zlib",
       testkit::withChunkAfterHeader(good, pngChunk("zTXt", "k\0\0not zlib"s)),
       "t.png: its \"k\" chunk cannot be read (it may hold 1000 bytes of text at most): zTXt: ",
       true},
  };
  for (const Case& c : cases) {
    auto picture = readPng(c.bytes, "t.png", keeping("k", 1000));
    ASSERT_FALSE(picture.ok()) << c.name;
    const std::string report = picture.status().report();
    if (c.part) {
      // Position 0 means that the report begins with the expected text.
      EXPECT_EQ(report.find(c.expected), 0u) << c.name << ": " << report;
    } else {
      EXPECT_EQ(report, c.expected) << c.name;
    }
  }
}

TEST(PngRead, RefusesWhatIsNotAWholePngInOneLine) {
  const std::string good = encode({PNG_COLOR_TYPE_GRAY, 8, 2, {{1, 2}}});
  std::string badCrc = good;
  // IHDR is a critical chunk, so a bad checksum here makes libpng refuse the file, whereas in a
  // text chunk it only costs the text.
  badCrc[16] ^= 1;  // inside IHDR's width: its checksum no longer matches
  // Its 20000 pixels pass the 16384 a side set in libpng as the user limit, so libpng refuses it
  // while reading the header and the message is the general one, not the one with the picture's
  // size.
  std::string huge = encode({PNG_COLOR_TYPE_GRAY, 1, 20000, {std::vector<int>(20000, 0)}});
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;  // a part of the message
  };
  // With the signature alone the chunk scan finds nothing to check, and the refusal comes when
  // libpng asks for a chunk header that is not there.
  const std::vector<Case> cases = {
      {"empty", "", "t.png is not a PNG file"},
      {"GIF", "GIF89a\x01\x00\x01\x00"s, "t.png is not a PNG file"},
      {"signature only", good.substr(0, 8), "t.png: not a readable PNG file"},
      {"cut in the pixels", good.substr(0, good.size() - 20), "t.png: not a readable PNG file"},
      {"bad checksum", badCrc, "t.png: not a readable PNG file"},
      {"wider than the limit", huge, "t.png: not a readable PNG file"},
  };
  for (const Case& c : cases) {
    auto picture = readPng(c.bytes, "t.png");
    ASSERT_FALSE(picture.ok()) << c.name;
    const std::string report = picture.status().report();
    EXPECT_NE(report.find(c.expected), std::string::npos) << c.name << ": " << report;
    // The report has to stay on one line even when libpng supplies part of it.
    EXPECT_EQ(report.find('\n'), std::string::npos) << c.name;
  }
  PngLimits limits;
  limits.maxPixels = 1;  // of 2
  auto limited = readPng(good, "t.png", limits);
  ASSERT_FALSE(limited.ok());
  EXPECT_EQ(limited.status().report(), "t.png: the picture is larger than 1 pixels");
  // A picture of exactly the limit is accepted: 2 x 1 is 2 pixels.
  limits.maxPixels = 2;
  EXPECT_TRUE(readPng(good, "t.png", limits).ok());
  // This is below libpng's own side limit, so the reader's check answers and names the sizes. The
  // height limit in the message is still the default.
  limits.maxWidth = 1;
  auto narrow = readPng(good, "t.png", limits);
  ASSERT_FALSE(narrow.ok());
  EXPECT_EQ(narrow.status().report(),
            "t.png: the picture is 2 x 1 pixels, more than the 1 x 16384 it may be");
  EXPECT_TRUE(isPng(good));
  // One byte short of the 8-byte signature.
  EXPECT_FALSE(isPng(good.substr(0, 7)));
}

}  // namespace
}  // namespace image
