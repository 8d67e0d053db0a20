#include "image/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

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
