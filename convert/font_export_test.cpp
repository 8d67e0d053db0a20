/*
 * Runs exportFonts on real files in a scratch directory and checks three things: the returned
 * status, the paths and warnings handed to the callbacks, and what is then on the disk. The fonts
 * come from the typical fixture, changed in some tests so that a code repeats or a format cannot
 * hold a font. Tests of refusals look for the absence of files, directories and callback calls,
 * since exportFonts makes all its output before it touches the disk. The last test swaps in a file
 * system with a byte budget, to see what a write that fails partway leaves behind.
 */
#include "convert/font_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "codemap/map_file.h"
#include "fontfile/bdf.h"
#include "fontfile/psf.h"
#include "io/status.h"
#include "testkit/target_fixture.h"

namespace convert {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary one, removed again at the end.
class ScratchDir {
 public:
  // Clears the path but does not create it, so a test can tell whether exportFonts made it; a test
  // that needs it creates it. It must run inside a test, as current_test_info() is null elsewhere.
  // The path depends only on the process and the test's name, so two of these alive at once in one
  // test would share a directory; the loops below make one per case, gone before the next.
  ScratchDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("font_export_test-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // Gives a string rather than a path, as outDir and the expected messages are strings. The name
  // may span levels, such as "out/font1.bdf".
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// The names of the files in `dir`; none when it does not exist.
std::set<std::string> filesIn(const fs::path& dir) {
  std::set<std::string> out;
  // directory_iterator throws on a missing directory, and several tests ask about one that should
  // not have been made.
  if (!fs::exists(dir)) return out;
  for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename());
  return out;
}

// The first `n` bytes of a file, or all of it when it is shorter: the read then fails, but
// gcount() still tells how many bytes arrived. A file that cannot be opened gives an empty string.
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
  // An empty glyph and glyph 0x0000 differ: the first asks for whole charts, the second for the
  // glyph of code zero, which font 1 has. Code 0x41 is in fonts 0 and 2, so without a font it
  // gives two files, and with font 0 only one.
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
  const fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    io::PosixFileSystem files;
    // Neither "out" nor the scratch directory above it exists yet, so success also needs the
    // parents to be made. The values go by position: the 2 is the scale and the last string the
    // source.
    ExportRequest request{c.format, (dir.path() / "out" / "deeper").string(), c.font, 2, c.glyph,
                          "T.DAT"};
    std::vector<std::string> written;
    io::Status s = exportFonts(files, fonts, request,
                               [&](const std::string& path) { written.push_back(path); });
    ASSERT_TRUE(s.ok()) << s.report();
    std::vector<std::string> expectedPaths;
    for (const std::string& name : c.expectedFiles) {
      expectedPaths.push_back((fs::path(request.outDir) / name).string());
      // The opening keyword of a BDF file, or the eight signature bytes of a PNG; enough to tell
      // that the right kind of writer ran.
      const std::string magic = c.format == ExportFormat::kBdf ? "STARTFONT " : "\x89PNG\r\n\x1A\n";
      EXPECT_EQ(head(expectedPaths.back(), magic.size()), magic) << name;
    }
    // The vector checks the order of the calls; the set below checks that the directory holds
    // nothing else, such as a leftover temporary file.
    EXPECT_EQ(written, expectedPaths);
    EXPECT_EQ(filesIn(request.outDir),
              std::set<std::string>(c.expectedFiles.begin(), c.expectedFiles.end()));
  }
}

TEST(ExportFonts, WarnsOfAFontWithACodeTwiceAndWritesItsFile) {
  fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
  // Font 2 then has 0x41, 0x42, 0x43, 0x42, 0x100, 0x101. With no map in the request, the warning
  // comes from repeatedCodeWarning and not from mapWarnings.
  fonts[2].glyphs[3].code = fonts[2].glyphs[1].code;  // 0x42 twice
  ScratchDir dir;
  io::PosixFileSystem files;
  ExportRequest request{ExportFormat::kBdf, dir / "out", {}, 2, {}, "T.DAT"};
  std::vector<std::string> written, warnings;
  io::Status s = exportFonts(
      files, fonts, request, [&](const std::string& path) { written.push_back(path); },
      [&](const std::string& line) { warnings.push_back(line); });
  ASSERT_TRUE(s.ok()) << s.report();
  EXPECT_EQ(written.size(), 4u);
  // Comparing the whole list also shows that the other three fonts raise no warning.
  EXPECT_EQ(warnings, std::vector<std::string>{"font 2 has code 0x0042 more than once; its BDF "
                                               "file is written, but importing it is refused"});
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ExportFonts, WritesEachCodeAsTheCodePointAMapGivesIt) {
  // Font 2 has 0x41..0x44, 0x100, 0x101: one beyond the BMP, two codes as one point,
  // three codes the map lacks.
  auto map = codemap::parseMapFile("m.map", "0x41 U+1F600\n0x42 U+00E9\n0x43 U+00E9\n");
  // request.map below points into this result, so it has to outlive each exportFonts call.
  ASSERT_TRUE(map.ok()) << map.status().report();
  const fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
  // In the font's glyph order: the first three go through the map, and 0x44, 0x100 and 0x101 keep
  // their value.
  const std::vector<int64_t> expected = {0x1F600, 0xE9, 0xE9, 0x44, 0x100, 0x101};
  for (ExportFormat format : {ExportFormat::kBdf, ExportFormat::kPsf}) {
    ScratchDir dir;
    io::PosixFileSystem files;
    ExportRequest request{format, dir / "out", 2, 2, {}, "T.DAT"};
    // A PSF font has one width, so each glyph is cropped or padded to 8 pixels here, whatever its
    // own width.
    request.width = 8;
    request.map = &*map;
    std::vector<std::string> written, warnings;
    io::Status s = exportFonts(
        files, fonts, request, [&](const std::string& path) { written.push_back(path); },
        [&](const std::string& line) { warnings.push_back(line); });
    ASSERT_TRUE(s.ok()) << s.report();
    ASSERT_EQ(written.size(), 1u);
    // Three missing codes are few enough to be listed in full; from the sixth on, the list ends in
    // ", ...". The pair is found after sorting by code point, where (0xE9, 0x42) and (0xE9, 0x43)
    // become neighbours.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "font 2: 3 codes not in map m.map, written as they are: 0x0044, "
                            "0x0100, 0x0101",
                            "font 2: codes 0x0042 and 0x0043 are both written as U+00E9; the "
                            "file is written, but importing it is refused"}));
    const std::string bytes = contents(written[0]);
    std::vector<int64_t> codes;
    std::vector<std::string> names;
    if (format == ExportFormat::kBdf) {
      // Parsing accepts U+00E9 twice; the refusal that the warning speaks of belongs to importing.
      auto bdf = fontfile::parseBdf(bytes, "font2.bdf");
      ASSERT_TRUE(bdf.ok()) << bdf.status().report();
      for (const fontfile::RasterGlyph& g : bdf->glyphs) {
        // A glyph without an encoding shows up as -1, which matches none of the expected values.
        codes.push_back(g.encoding.value_or(-1));
        names.push_back(g.name);
      }
      // The name follows the code point, not the font's code 0x41, and takes five digits beyond
      // the BMP.
      EXPECT_EQ(names[0], "uni1F600");
      EXPECT_EQ(names[1], "uni00E9");
    } else {
      auto psf = fontfile::readPsf(bytes, "font2.psf", fontfile::PsfCodes::kUnicode);
      ASSERT_TRUE(psf.ok()) << psf.status().report();
      for (const fontfile::RasterGlyph& g : psf->font.glyphs)
        codes.push_back(g.encoding.value_or(-1));
    }
    EXPECT_EQ(codes, expected);
  }
}

TEST(ExportFonts, RefusesAGlyphNoFontAskedForHas) {
  struct Case {
    std::optional<int> font;
    uint16_t glyph;
    const char* expectedMessage;
  };
  // The wording depends on whether a font was asked for. Code 0x41 exists in fonts 0 and 2, yet
  // asking for it in font 1 is still refused.
  const Case cases[] = {
      {{}, 0x7777, "No font has a glyph 0x7777; nothing written"},
      {1, 0x41, "No font of those asked for has a glyph 0x0041; nothing written"},
      {3, 0x22, "No font of those asked for has a glyph 0x0022; nothing written"},
  };
  const fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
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
    // filesIn gives an empty set for a missing directory too, so this holds whether or not the
    // directory was made.
    EXPECT_TRUE(filesIn(dir.path()).empty());
  }
}

// A font that cannot be written is refused before the directory is made and before any
// file is written, even after fonts that can be.
TEST(ExportFonts, RefusesAFontItCannotWriteBeforeWritingAny) {
  testkit::TargetFixture fixture = testkit::TargetFixture::typical();
  fixture.fonts[0] = {"Even", {{0x41, 3, 7}}};  // one width: PSF holds font 0, not font 1
  const fontstore::FontTable psfFonts = fixture.expectedFonts();
  fontstore::FontTable bdfFonts = testkit::TargetFixture::typical().expectedFonts();
  for (auto& g : bdfFonts[2].glyphs) g.heightCode = 0;  // no rows: BDF cannot hold font 2
  // Font 3 of 800 glyphs 255 wide (as a dump may give): its chart at scale 64 is taller
  // than a PNG picture may be.
  fontstore::FontTable chartFonts = testkit::TargetFixture::typical().expectedFonts();
  // The count and the vector are set to the same size, so that all the glyphs are in use.
  chartFonts[3].glyphCount = fontstore::kMaxGlyphs;
  chartFonts[3].glyphs.resize(fontstore::kMaxGlyphs);
  for (auto& g : chartFonts[3].glyphs) g = {0x41, 0, 255, 169, {}};
  struct Case {
    const char* name;
    ExportFormat format;
    const fontstore::FontTable* fonts;
    std::string expected;  // the start of the refusal
  };
  const Case cases[] = {
      {"PSF, font 1 of two widths", ExportFormat::kPsf, &psfFonts,
       "font 1: glyph 0xFFFE is 8 pixels wide, glyph 0x0020 3; a PSF font has one width"},
      {"BDF, font 2 of no rows", ExportFormat::kBdf, &bdfFonts, "Font 2 has no glyph with rows"},
      {"sheet, font 2 of no rows", ExportFormat::kSheet, &bdfFonts,
       "Glyph 0x0041 has height code 0, of no height"},
      {"chart, font 3 too large", ExportFormat::kPng, &chartFonts, "A picture of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    io::PosixFileSystem files;
    std::vector<std::string> written;
    const std::string outDir = dir / "not/yet";
    io::Status s = exportFonts(files, *c.fonts, {c.format, outDir, {}, 64, {}, ""},
                               [&](const std::string& path) { written.push_back(path); });
    EXPECT_TRUE(s.isRefused());
    // Only the start is compared, as the chart's message goes on with its size. substr copes with
    // a text shorter than expected, which then fails the comparison.
    EXPECT_EQ(s.text().substr(0, c.expected.size()), c.expected) << s.text();
    EXPECT_TRUE(written.empty());
    // ScratchDir made nothing, so this shows that not even the topmost parent of "not/yet" was
    // created.
    EXPECT_FALSE(fs::exists(dir.path())) << "the directory and its parents are not made";
  }
}

// A directory that cannot be made: the operating system's code, nothing written.
TEST(ExportFonts, ReportsADirectoryThatCannotBeMade) {
  const fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
  ScratchDir dir;
  io::PosixFileSystem files;
  std::vector<std::string> written;
  fs::create_directories(dir.path());
  // A plain file stands where the output directory should go, so create_directories fails. The
  // charts are made before that step, so these fonts have to be ones that can be written.
  std::ofstream(dir / "plain").put('x');
  io::Status s = exportFonts(files, fonts, {ExportFormat::kPng, dir / "plain", {}, 4, {}, ""},
                             [&](const std::string& path) { written.push_back(path); });
  EXPECT_TRUE(s.isFileError());
  EXPECT_EQ(s.text(), "export: create directory " + (dir / "plain"));
  EXPECT_TRUE(written.empty());
}

TEST(ExportFonts, RefusesAFileThatIsTheTargetBeforeWritingAny) {
  // The target is T.DAT; an output is it under its own name, through a symbolic link
  // or a hard link. Nothing is written then, not even the files before that one.
  struct Case {
    const char* name;
    ExportFormat format;
    std::optional<uint16_t> glyph;
    std::string source;  // as the user named the target, relative to the directory
    std::string link;    // the output made a link to T.DAT ("" for none)
    bool hardLink;
    std::string expectedName;  // the output named in the refusal
  };
  // The link is often not the first output: with font3.bdf, fonts 0 to 2 would be written already
  // if names were checked one file at a time. The "./T.DAT" case needs files compared by identity,
  // as the two paths differ as text.
  const Case cases[] = {
      {"the target inside the directory",
       ExportFormat::kBdf,
       {},
       "out/font0.bdf",
       "",
       false,
       "out/font0.bdf"},
      {"a link to the target",
       ExportFormat::kBdf,
       {},
       "T.DAT",
       "font1.bdf",
       false,
       "out/font1.bdf"},
      {"a hard link, the target named another way",
       ExportFormat::kBdf,
       {},
       "./T.DAT",
       "font3.bdf",
       true,
       "out/font3.bdf"},
      {"a chart that links to the target",
       ExportFormat::kPng,
       {},
       "T.DAT",
       "font2.png",
       false,
       "out/font2.png"},
      {"a glyph chart that links to the target", ExportFormat::kPng, 0x41, "T.DAT",
       "font2-0041.png", false, "out/font2-0041.png"},
  };
  const fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    fs::create_directories(dir.path() / "out");
    // Without a link, the target is itself the output file, out/font0.bdf.
    const std::string target = c.link.empty() ? dir / c.source : dir / "T.DAT";
    // The temporary stream closes at the end of this statement, so the text is on disk, and the
    // file exists for the hard link, before the next step.
    std::ofstream(target) << "the target";
    if (!c.link.empty() && c.hardLink) fs::create_hard_link(target, dir.path() / "out" / c.link);
    // A relative symbolic link is resolved from the directory that holds it, so "../T.DAT" in
    // "out" leads to the target.
    if (!c.link.empty() && !c.hardLink) fs::create_symlink("../T.DAT", dir.path() / "out" / c.link);
    const std::set<std::string> before = filesIn(dir.path() / "out");
    io::PosixFileSystem files;
    int calls = 0;
    io::Status s =
        exportFonts(files, fonts, {c.format, dir / "out", {}, 2, c.glyph, dir / c.source},
                    [&](const std::string&) { ++calls; });
    ASSERT_TRUE(s.isRefused()) << s.report();
    EXPECT_EQ(s.text(), "The export file's name " + (dir / c.expectedName) +
                            " denotes the target file itself; nothing written");
    EXPECT_EQ(calls, 0);
    // The limit is far above the text's length, so added bytes would show as well as lost ones.
    EXPECT_EQ(head(target, 100), "the target");
    EXPECT_EQ(filesIn(dir.path() / "out"), before);
  }
}

// The disk as a full one: the temporary files take `room` bytes in all, then writes
// fail with the short-write code, as the disk does when it is full.
class FullDisk : public io::PosixFileSystem {
 public:
  explicit FullDisk(size_t room) : room_(room) {}
  // Creating a temporary succeeds even with no room left; only writes to it fail. The file is
  // wrapped with a reference to room_, so all temporaries draw on one budget, and this object must
  // outlive them.
  io::Result<Temporary> createTemporary(const std::string& finalName) override {
    auto t = io::PosixFileSystem::createTemporary(finalName);
    if (!t.ok()) return t.status();
    temporaries_.push_back(t->name);
    t->file = std::make_unique<LimitedFile>(std::move(t->file), room_);
    return t;
  }
  const std::vector<std::string>& temporaries() const { return temporaries_; }

 private:
  class LimitedFile : public io::File {
   public:
    LimitedFile(std::unique_ptr<io::File> file, size_t& room)
        : file_(std::move(file)), room_(room) {}
    io::Result<int64_t> size() override { return file_->size(); }
    io::Status seek(int64_t offset) override { return file_->seek(offset); }
    io::Status read(std::span<uint8_t> buffer) override { return file_->read(buffer); }
    io::Status write(std::span<const uint8_t> data) override {
      // Writes what fits, then reports the shortage. With room for 100, a write of 60 leaves 40; a
      // second of 60 puts 40 bytes in the file and fails. A write that fits exactly succeeds, and
      // an error of the real file comes first.
      const size_t n = std::min(data.size(), room_);
      room_ -= n;
      io::Status s = file_->write(data.first(n));
      if (s.ok() && n < data.size()) return io::Status::fileError(io::kShortWrite, "");
      return s;
    }
    io::Status sync() override { return file_->sync(); }
    io::Status close() override { return file_->close(); }

   private:
    std::unique_ptr<io::File> file_;
    size_t& room_;
  };
  // Counts down over all writes and is not given back when a temporary is removed or a part of a
  // file is rewritten.
  size_t room_;
  std::vector<std::string> temporaries_;
};

TEST(ExportFonts, OnAFullDiskThePreviousFilesStayWhole) {
  struct Case {
    const char* name;
    ExportFormat format;
    size_t room;
    // Also the index of the font whose file fails, as fonts are written in order from 0.
    int filesWritten;  // before the one that did not fit
  };
  // The 6000 bytes must hold font0.bdf but not font1.bdf as well; a change in the size of the BDF
  // output may call for another number.
  const Case cases[] = {
      {"bdf, no room", ExportFormat::kBdf, 0, 0},
      {"bdf, room for some of the first", ExportFormat::kBdf, 100, 0},
      {"bdf, room for the first", ExportFormat::kBdf, 6000, 1},
      {"png, no room", ExportFormat::kPng, 0, 0},
      {"png, room for its header", ExportFormat::kPng, 100, 0},
  };
  const fontstore::FontTable fonts = testkit::TargetFixture::typical().expectedFonts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    fs::create_directories(dir.path());
    std::set<std::string> names;
    for (int f = 0; f < 4; ++f) {
      names.insert(exportFileName(c.format, f, {}));
      std::ofstream(dir / exportFileName(c.format, f, {})) << "previous " << f;
    }
    FullDisk files(c.room);
    std::vector<std::string> written;
    io::Status s = exportFonts(files, fonts, {c.format, dir.path().string(), {}, 2, {}, "T.DAT"},
                               [&](const std::string& path) { written.push_back(path); });
    ASSERT_TRUE(s.isFileError()) << s.report();
    EXPECT_EQ(s.code(), io::kShortWrite);
    const std::string failed = dir / exportFileName(c.format, c.filesWritten, {});
    // The message names the final file, not the temporary one that ran out of room.
    EXPECT_EQ(s.text(), "export: write " + failed);
    EXPECT_EQ(written.size(), static_cast<size_t>(c.filesWritten));
    // From the failed file on, the old text must still be there; the files before it have been
    // replaced.
    for (int f = c.filesWritten; f < 4; ++f) {
      EXPECT_EQ(head(dir / exportFileName(c.format, f, {}), 100), "previous " + std::to_string(f));
    }
    EXPECT_EQ(filesIn(dir.path()), names);  // no temporary file is left
    // One temporary for each file written and one for the file that failed; a higher count would
    // mean that the export went on after the failure.
    EXPECT_EQ(files.temporaries().size(), static_cast<size_t>(c.filesWritten) + 1);
  }
}

}  // namespace
}  // namespace convert
