#include "hosts/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "hosts/sdl/reporting_file_system.h"
#include "image/png_file.h"

namespace hosts {
namespace {

namespace fs = std::filesystem;

// A folder of its own on the disk, removed afterwards.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "screenshot-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  static std::vector<uint8_t> contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
};

TEST_F(ScreenshotTest, GoesToThePicturesFolderWhenSetElseBesideTheTarget) {
  fs::create_directory(dir_ / "pics");
  put(at("file"), "x");
  const std::string pics = at("pics");
  const std::string file = at("file");
  const std::string missing = at("missing");
  // Relative to the current directory, the same existing folder.
  const std::string relative = fs::relative(dir_ / "pics", fs::current_path()).string();
  struct Case {
    const char* name;
    std::string target;
    const char* pictures;
    std::string directory;
  } cases[] = {
      {"a bare target name", "FONTS.DAT", nullptr, "."},
      {"a target in a folder", "game/FONTS.DAT", nullptr, "game"},
      {"a target above", "../game.v2/FONTS.DAT", nullptr, "../game.v2"},
      {"a target at the root", "/FONTS.DAT", nullptr, "/"},
      {"the pictures folder", "game/FONTS.DAT", pics.c_str(), pics},
      {"an empty pictures setting", "game/FONTS.DAT", "", "game"},
      {"a relative pictures setting", "game/FONTS.DAT", relative.c_str(), "game"},
      {"a pictures setting that is a file", "game/FONTS.DAT", file.c_str(), "game"},
      {"a pictures folder that does not exist", "FONTS.DAT", missing.c_str(), "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screenshotDirectory(c.target, c.pictures), c.directory);
  }
}

TEST_F(ScreenshotTest, TakesTheFirstFreeNameAndReportsItsFullPath) {
  const std::vector<uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(saveScreenshotFile(dir_.string(), bytes), wroteLine(at("fontblock-000.png"), 3));
  EXPECT_EQ(contents(at("fontblock-000.png")), bytes);
  put(at("fontblock-001.png"), "mine");
  EXPECT_EQ(saveScreenshotFile(dir_.string(), std::vector<uint8_t>{4}),
            wroteLine(at("fontblock-002.png"), 1));
  EXPECT_EQ(contents(at("fontblock-001.png")), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(contents(at("fontblock-002.png")), std::vector<uint8_t>{4});
  // A folder given relative to the current one is reported in full.
  fs::create_directory(dir_ / "sub");
  const std::string relative = fs::relative(dir_ / "sub", fs::current_path()).string();
  EXPECT_EQ(saveScreenshotFile(relative, bytes), wroteLine(at("sub/fontblock-000.png"), 3));
}

TEST_F(ScreenshotTest, NeverWritesThroughALinkLeftAtTheName) {
  put(at("victim"), "keep");
  fs::create_symlink(at("victim"), at("fontblock-000.png"));
  fs::create_symlink(at("gone"), at("fontblock-001.png"));  // dangling
  EXPECT_EQ(saveScreenshotFile(dir_.string(), std::vector<uint8_t>{7}),
            wroteLine(at("fontblock-002.png"), 1));
  EXPECT_EQ(contents(at("victim")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(fs::exists(at("gone")));
  EXPECT_TRUE(fs::is_symlink(at("fontblock-000.png")));
  EXPECT_EQ(contents(at("fontblock-002.png")), std::vector<uint8_t>{7});
}

TEST_F(ScreenshotTest, SaysWhyNothingWasSaved) {
  EXPECT_EQ(saveScreenshotFile(at("missing"), std::vector<uint8_t>{1}),
            "fontblock: screenshot " + at("missing/fontblock-000.png") +
                " not saved: No such file or directory\n");
  for (int n = 0; n < 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "fontblock-%03d.png", n);
    put(at(name), "");
  }
  EXPECT_EQ(saveScreenshotFile(dir_.string(), std::vector<uint8_t>{1}),
            "fontblock: no free screenshot name in " + dir_.string() +
                " (fontblock-000.png to fontblock-999.png exist)\n");
  EXPECT_EQ(fs::file_size(at("fontblock-999.png")), 0u);
}

TEST_F(ScreenshotTest, EncodesAPngThatReadsBack) {
  std::vector<uint32_t> pixels(6 * 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0A0B0C);
  std::vector<uint8_t> png;
  std::string why;
  ASSERT_TRUE(encodePng(6, 4, pixels, png, why)) << why;
  ASSERT_EQ(saveScreenshotFile(dir_.string(), png),
            wroteLine(at("fontblock-000.png"), static_cast<int64_t>(png.size())));
  int width = 0, height = 0;
  std::vector<uint32_t> back;
  ASSERT_EQ(image::readPng(at("fontblock-000.png"), width, height, back), "");
  EXPECT_EQ(width, 6);
  EXPECT_EQ(height, 4);
  EXPECT_EQ(back, pixels);
  EXPECT_FALSE(encodePng(6, 5, pixels, png, why));
}

}  // namespace
}  // namespace hosts
