#include "image/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/png_read.h"
#include "testkit/memory_file_system.h"
#include "testkit/test_directory.h"

namespace image {
namespace {

// A picture in which every pixel differs from its neighbours.
std::vector<uint32_t> picture(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u) >> 8;
  return pixels;
}

RowSource rowsOf(const std::vector<uint32_t>& pixels, int width) {
  return [&pixels, width](int y, std::span<uint32_t> row) {
    std::copy_n(pixels.begin() + y * width, width, row.begin());
  };
}

// What libpng's simplified writer makes of the picture: the bytes the PNG files had
// when they were written from a whole picture at once.
std::vector<uint8_t> simplifiedPng(const std::vector<uint32_t>& pixels, int width, int height) {
  std::vector<uint8_t> rgb;
  for (uint32_t p : pixels) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr));
  std::vector<uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr));
  return out;
}

TEST(PngFile, RowByRowGivesTheSimplifiedWritersBytes) {
  for (auto [w, h] : {std::pair{1, 1}, {320, 200}, {37, 1000}}) {
    const int width = w, height = h;  // variables, not bindings: clang 14 cannot capture those
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::vector<uint32_t> pixels = picture(width, height);
    testkit::MemoryFileSystem fs;
    auto file = fs.create("p.png");
    ASSERT_TRUE(file.ok());
    std::vector<int> rowsAsked;
    io::Status s = writePng(**file, width, height, [&](int y, std::span<uint32_t> row) {
      rowsAsked.push_back(y);
      ASSERT_EQ(row.size(), static_cast<size_t>(width));
      rowsOf(pixels, width)(y, row);
    });
    ASSERT_TRUE(s.ok()) << s.report();
    EXPECT_EQ(fs.bytes("p.png"), simplifiedPng(pixels, width, height));
    // Each row once, from the top.
    ASSERT_EQ(rowsAsked.size(), static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) ASSERT_EQ(rowsAsked[static_cast<size_t>(y)], y);
  }
}

TEST(PngFile, AFailedWriteStopsThePictureAndIsReturned) {
  const std::vector<uint32_t> pixels = picture(64, 2000);
  testkit::MemoryFileSystem fs;
  auto file = fs.create("p.png");
  ASSERT_TRUE(file.ok());
  fs.failOperation(fs.operationCount() + 3, ENOSPC);  // the third write
  int rowsAsked = 0;
  io::Status s = writePng(**file, 64, 2000, [&](int y, std::span<uint32_t> row) {
    ++rowsAsked;
    rowsOf(pixels, 64)(y, row);
  });
  EXPECT_TRUE(s.isFileError());
  EXPECT_EQ(s.code(), ENOSPC);
  EXPECT_LT(rowsAsked, 2000);
  // Nothing is written after the failure: the failed write is the third and last.
  int writes = 0;
  for (const std::string& entry : fs.log()) writes += entry.rfind("write", 0) == 0;
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(fs.log().back().rfind("write", 0), 0u) << fs.log().back();
}

TEST(PngFile, RefusesAnEmptyPicture) {
  testkit::MemoryFileSystem fs;
  auto file = fs.create("p.png");
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(writePng(**file, 0, 5, [](int, std::span<uint32_t>) {}).isRefused());
  EXPECT_TRUE(fs.bytes("p.png").empty());
}

std::string bytesOf(const std::function<io::Status(const ByteSink&)>& write) {
  std::string bytes;
  const io::Status s = write([&bytes](std::span<const uint8_t> b) {
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    return io::Status();
  });
  EXPECT_TRUE(s.ok()) << s.report();
  return bytes;
}

// IHDR: width(4) height(4) bitDepth(1) colourType(1) ..., right after the signature and
// the chunk's length and type.
constexpr size_t kBitDepthAt = 8 + 8 + 8;

// Each palette size in the fewest bits that hold it, each width a whole number of bytes
// a row or not, decodes to the colours an RGB picture of the same pixels gives.
TEST(PngFile, APalettePictureDecodesToItsColours) {
  struct Case {
    size_t colours;
    int bitDepth;
  };
  for (const Case c :
       {Case{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {16, 4}, {17, 8}, {256, 8}}) {
    std::vector<uint32_t> palette;
    for (size_t i = 0; i < c.colours; ++i)
      palette.push_back(0xFF000000u | static_cast<uint32_t>((i + 1) * 2654435761u) >> 8);
    for (int width : {1, 3, 7, 8, 9, 33}) {
      SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(width) + " wide");
      const int height = 5;
      const auto index = [&](int x, int y) {
        return static_cast<uint8_t>(static_cast<size_t>(x * 7 + y * 3 + x * y) % c.colours);
      };
      const std::string indexed = bytesOf([&](const ByteSink& sink) {
        return writePalettePng(sink, width, height, palette, [&](int y, std::span<uint8_t> row) {
          for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = index(x, y);
        });
      });
      const std::string rgb = bytesOf([&](const ByteSink& sink) {
        return writePng(sink, width, height, [&](int y, std::span<uint32_t> row) {
          for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = palette[index(x, y)];
        });
      });
      ASSERT_GT(indexed.size(), kBitDepthAt + 1);
      EXPECT_EQ(indexed[kBitDepthAt], c.bitDepth);
      EXPECT_EQ(indexed[kBitDepthAt + 1], PNG_COLOR_TYPE_PALETTE);
      auto fromIndexed = readPng(indexed, "p.png");
      auto fromRgb = readPng(rgb, "p.png");
      ASSERT_TRUE(fromIndexed.ok()) << fromIndexed.status().report();
      ASSERT_TRUE(fromRgb.ok()) << fromRgb.status().report();
      EXPECT_EQ(fromIndexed->width, width);
      EXPECT_EQ(fromIndexed->height, height);
      EXPECT_EQ(fromIndexed->pixels, fromRgb->pixels);
    }
  }
}

TEST(PngFile, APalettePictureKeepsItsTextsAndRefusesAPaletteItCannotHold) {
  const std::array<PngText, 1> texts = {PngText{"layout", "{\"cells\": 3}"}};
  const std::array<uint32_t, 2> two = {0xFF000000u, 0xFFFFFFFFu};
  const std::string bytes = bytesOf([&](const ByteSink& sink) {
    return writePalettePng(
        sink, 4, 4, two, [](int, std::span<uint8_t> row) { std::fill(row.begin(), row.end(), 1); },
        texts);
  });
  PngLimits limits;
  limits.keyword = "layout";
  limits.maxTextBytes = 100;
  auto back = readPng(bytes, "p.png", limits);
  ASSERT_TRUE(back.ok()) << back.status().report();
  ASSERT_NE(back->text("layout"), nullptr);
  EXPECT_EQ(*back->text("layout"), texts[0].text);
  EXPECT_EQ(back->at(3, 3), 0xFFFFFFFFu);

  const auto nothing = [](int, std::span<uint8_t>) {};
  const std::vector<uint32_t> tooMany(257, 0xFF000000u);
  for (std::span<const uint32_t> palette :
       {std::span<const uint32_t>(), std::span<const uint32_t>(tooMany)}) {
    testkit::MemoryFileSystem fs;
    auto file = fs.create("p.png");
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(writePalettePng(**file, 4, 4, palette, nothing).isRefused()) << palette.size();
    EXPECT_TRUE(writePalettePng(**file, 0, 4, two, nothing).isRefused());
    EXPECT_TRUE(fs.bytes("p.png").empty());
  }
}

using PngPath = testkit::TestDirectory;

std::vector<uint8_t> contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PngPath, ReplacesTheFileOfThatNameAndNothingItLinksTo) {
  const std::vector<uint32_t> pixels = picture(20, 10);
  std::ofstream(path("other")) << "someone else's file";
  std::filesystem::create_symlink(path("other"), path("p.png"));
  ASSERT_EQ(writePng(path("p.png"), 20, 10, pixels), "");
  const std::string other = "someone else's file";
  EXPECT_EQ(contents(path("other")), std::vector<uint8_t>(other.begin(), other.end()));
  EXPECT_FALSE(std::filesystem::is_symlink(path("p.png")));
  EXPECT_EQ(contents(path("p.png")), simplifiedPng(pixels, 20, 10));
  int width = 0, height = 0;
  std::vector<uint32_t> back;
  ASSERT_EQ(readPng(path("p.png"), width, height, back), "");
  EXPECT_EQ(back, pixels);
  EXPECT_EQ(listDir(), (std::vector<std::string>{"other", "p.png"}));
}

TEST_F(PngPath, AFailureNamesThePathAndLeavesNothing) {
  const std::vector<uint32_t> pixels = picture(4, 4);
  const std::string missing = path("no/such/dir/p.png");
  const std::string why = writePng(missing, 4, 4, pixels);
  EXPECT_EQ(why.rfind("cannot write " + missing + ": File error 2 at ", 0), 0u) << why;
  EXPECT_EQ(writePng(path("p.png"), 4, 4, std::span<const uint32_t>(pixels).first(15)),
            "too few pixels");
  EXPECT_TRUE(listDir().empty());
}

}  // namespace
}  // namespace image
