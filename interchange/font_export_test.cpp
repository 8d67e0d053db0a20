#include "interchange/font_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "codec/test_block_writer.h"

namespace interchange {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary one, removed again at the end.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("font_export_test-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// The names of the files in `dir`; none when it does not exist.
std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename());
  return out;
}

std::string head(const std::string& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), static_cast<std::streamsize>(n));
  return s.substr(0, static_cast<size_t>(in.gcount()));
}

// The typical fixture's codes: font 0 has 0x41..0x5A, 0x61..0x63, 0x30..0x39; font 1
// 0x20..0x24, 0xFFFE, 0xFFFF, 0x0000; font 2 0x41..0x44, 0x100, 0x101; font 3 0x21.
TEST(ExportFonts, WritesAndNamesOneFileForEachFontAskedFor) {
  struct Case {
    const char* name;
    ExportFormat format;
    std::optional<int> font;
    std::optional<uint16_t> glyph;
    std::vector<std::string> expectedFiles;  // in the order written
  };
  const Case cases[] = {
      {"bdf, every font",
       ExportFormat::kBdf,
       {},
       {},
       {"font0.bdf", "font1.bdf", "font2.bdf", "font3.bdf"}},
      {"bdf, one font", ExportFormat::kBdf, 2, {}, {"font2.bdf"}},
      {"png, every font",
       ExportFormat::kPng,
       {},
       {},
       {"font0.png", "font1.png", "font2.png", "font3.png"}},
      {"png, one font", ExportFormat::kPng, 3, {}, {"font3.png"}},
      {"glyph in two fonts", ExportFormat::kPng, {}, 0x41, {"font0-0041.png", "font2-0041.png"}},
      {"glyph code in upper-case hex", ExportFormat::kPng, {}, 0xFFFE, {"font1-FFFE.png"}},
      {"glyph code padded to four digits", ExportFormat::kPng, {}, 0x0000, {"font1-0000.png"}},
      {"glyph of one font", ExportFormat::kPng, 0, 0x41, {"font0-0041.png"}},
  };
  const fontstore::FontTable fonts = codec::testing::TargetFixture::typical().expectedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    io::PosixFileSystem files;
    ExportRequest request{c.format, (dir.path() / "out" / "deeper").string(), c.font, 2, c.glyph,
                          "T.DAT"};
    std::vector<std::string> written;
    io::Status s = exportFonts(files, fonts, request,
                               [&](const std::string& path) { written.push_back(path); });
    ASSERT_TRUE(s.ok()) << s.report();
    std::vector<std::string> expectedPaths;
    for (const std::string& name : c.expectedFiles) {
      expectedPaths.push_back((fs::path(request.outDir) / name).string());
      const std::string magic = c.format == ExportFormat::kBdf ? "STARTFONT " : "\x89PNG\r\n\x1A\n";
      EXPECT_EQ(head(expectedPaths.back(), magic.size()), magic) << name;
    }
    EXPECT_EQ(written, expectedPaths);
    EXPECT_EQ(filesIn(request.outDir),
              std::set<std::string>(c.expectedFiles.begin(), c.expectedFiles.end()));
  }
}

TEST(ExportFonts, RefusesAGlyphNoFontAskedForHas) {
  struct Case {
    std::optional<int> font;
    uint16_t glyph;
    const char* expectedMessage;
  };
  const Case cases[] = {
      {{}, 0x7777, "No font has a glyph 0x7777; nothing written"},
      {1, 0x41, "No font of those asked for has a glyph 0x0041; nothing written"},
      {3, 0x22, "No font of those asked for has a glyph 0x0022; nothing written"},
  };
  const fontstore::FontTable fonts = codec::testing::TargetFixture::typical().expectedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedMessage);
    ScratchDir dir;
    io::PosixFileSystem files;
    int calls = 0;
    io::Status s =
        exportFonts(files, fonts, {ExportFormat::kPng, dir.path().string(), c.font, 4, c.glyph, ""},
                    [&](const std::string&) { ++calls; });
    EXPECT_TRUE(s.isRefused());
    EXPECT_EQ(s.text(), c.expectedMessage);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(filesIn(dir.path()).empty());
  }
}

TEST(ExportFonts, StopsAtTheFirstFileItCannotWrite) {
  fontstore::FontTable fonts = codec::testing::TargetFixture::typical().expectedFonts();
  // Font 2's glyphs have no rows: BDF cannot hold the font.
  for (auto& g : fonts[2].glyphs) g.heightCode = 0;
  ScratchDir dir;
  io::PosixFileSystem files;
  std::vector<std::string> written;
  io::Status s = exportFonts(files, fonts, {ExportFormat::kBdf, dir.path().string(), {}, 4, {}, ""},
                             [&](const std::string& path) { written.push_back(path); });
  EXPECT_TRUE(s.isRefused());
  EXPECT_NE(s.text().find("Font 2 has no glyph with rows"), std::string::npos) << s.text();
  EXPECT_EQ(written, (std::vector<std::string>{dir / "font0.bdf", dir / "font1.bdf"}));
  EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"font0.bdf", "font1.bdf"}));

  // A directory that cannot be made: the operating system's code, nothing written.
  std::ofstream(dir / "plain").put('x');
  written.clear();
  s = exportFonts(files, fonts, {ExportFormat::kPng, dir / "plain", {}, 4, {}, ""},
                  [&](const std::string& path) { written.push_back(path); });
  EXPECT_TRUE(s.isFileError());
  EXPECT_EQ(s.text(), "export: create directory " + (dir / "plain"));
  EXPECT_TRUE(written.empty());
}

}  // namespace
}  // namespace interchange
