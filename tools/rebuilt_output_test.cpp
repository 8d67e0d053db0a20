#include "tools/rebuilt_output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dumpfile/dump_file.h"
#include "edit/glyph_edit.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"

namespace tools {

namespace {

struct Fixture {
  testkit::MemoryFileSystem fs;
  std::vector<uint8_t> bytes = testkit::TargetFixture::typical().build();

  // Loads `name` (put there first) and adds a glyph to font 1, so the block changes.
  storefile::LoadedStore loadEdited(const std::string& name) {
    if (!fs.exists(name)) fs.put(name, bytes);
    auto t = storefile::openStore(fs, name, storefile::Accept::kTarget);
    EXPECT_TRUE(t.ok()) << t.status().report();
    if (!t.ok()) return storefile::LoadedStore{};
    EXPECT_TRUE(edit::addGlyph(t->fonts[1], 0x7777, 5, 13).ok());
    return std::move(*t);
  }
};

TEST(RebuiltOutput, OutGetsWhatTheDefaultNameGets) {
  Fixture fx;
  storefile::LoadedStore byDefault = fx.loadEdited("T.DAT");
  auto plain = writeRebuiltTo(fx.fs, "T.DAT", byDefault, "");
  ASSERT_TRUE(plain.ok()) << plain.status().report();
  EXPECT_EQ(*plain, "T.new");

  storefile::LoadedStore elsewhere = fx.loadEdited("T.DAT");
  auto out = writeRebuiltTo(fx.fs, "T.DAT", elsewhere, "other/OUT.BIN");
  ASSERT_TRUE(out.ok()) << out.status().report();
  EXPECT_EQ(*out, "other/OUT.BIN");
  ASSERT_TRUE(fx.fs.exists("other/OUT.BIN"));
  EXPECT_EQ(fx.fs.bytes("other/OUT.BIN"), fx.fs.bytes("T.new"));
  EXPECT_EQ(fx.fs.bytes("T.DAT"), fx.bytes);
  // Nothing but the two outputs is written: no temporary file is left behind.
  EXPECT_EQ(fx.fs.names(), (std::vector<std::string>{"T.DAT", "T.new", "other/OUT.BIN"}));
}

TEST(RebuiltOutput, TargetNamedLikeItsRebuiltFileCanBeRebuiltElsewhere) {
  Fixture fx;
  storefile::LoadedStore t = fx.loadEdited("A.new");
  EXPECT_TRUE(writeRebuiltTo(fx.fs, "A.new", t, "").status().isRefused());
  auto out = writeRebuiltTo(fx.fs, "A.new", t, "B.DAT");
  ASSERT_TRUE(out.ok()) << out.status().report();
  EXPECT_EQ(fx.fs.bytes("A.new"), fx.bytes);
  EXPECT_NE(fx.fs.bytes("B.DAT"), fx.bytes);
  EXPECT_EQ(fx.fs.names(), (std::vector<std::string>{"A.new", "B.DAT"}));
}

// The messages name the files as the user gave them.
TEST(RebuiltOutput, FailuresNameTheRealFiles) {
  Fixture fx;
  storefile::LoadedStore t = fx.loadEdited("T.DAT");
  auto self = writeRebuiltTo(fx.fs, "T.DAT", t, "./T.DAT");
  ASSERT_TRUE(self.status().isRefused());
  EXPECT_EQ(self.status().text(),
            "The rebuilt file's name ./T.DAT denotes the target file itself; nothing written");
  EXPECT_EQ(fx.fs.bytes("T.DAT"), fx.bytes);

  fx.fs.put("LOCKED", {});
  fx.fs.setReadOnly("LOCKED", true);
  auto locked = writeRebuiltTo(fx.fs, "T.DAT", t, "LOCKED");
  ASSERT_TRUE(locked.status().isFileError());
  EXPECT_EQ(locked.status().report(),
            "File error 13 at writeRebuiltFile: create temporary file for LOCKED");
  EXPECT_EQ(fx.fs.names(), (std::vector<std::string>{"LOCKED", "T.DAT"}));
}

// A block over its room is refused with the bytes too many and, for the font given, the
// first glyphs that fit; another refusal of the same store stays as it was.
TEST(RebuiltOutput, ABlockOverItsRoomSaysByHowMuch) {
  Fixture fx;
  storefile::LoadedStore t = fx.loadEdited("T.DAT");
  fontstore::Font& font = t.fonts[1];
  for (uint16_t code = 0x100; code < 0x140; ++code)
    ASSERT_TRUE(edit::addGlyph(font, code, 13, 13).ok());
  auto over = writeRebuiltTo(fx.fs, "T.DAT", t, "O.DAT", "", 1);
  ASSERT_TRUE(over.status().isRefused());
  const std::string& text = over.status().text();
  EXPECT_EQ(text.rfind("The new font block is ", 0), 0u) << text;
  EXPECT_NE(text.find(" bytes too many; the first "), std::string::npos) << text;
  EXPECT_NE(text.find(" codes of font 1, 0x0020-0x"), std::string::npos) << text;
  EXPECT_NE(text.find(", would fit (--fit-room keeps them)"), std::string::npos) << text;
  auto plain = writeRebuiltTo(fx.fs, "T.DAT", t, "O.DAT");
  ASSERT_TRUE(plain.status().isRefused());
  EXPECT_EQ(plain.status().text().find("would fit"), std::string::npos);
  EXPECT_NE(plain.status().text().find(" bytes too many"), std::string::npos);
  auto self = writeRebuiltTo(fx.fs, "T.DAT", t, "T.DAT", "", 1);
  EXPECT_EQ(self.status().text(),
            "The rebuilt file's name T.DAT denotes the target file itself; nothing written");
  EXPECT_EQ(fx.fs.names(), (std::vector<std::string>{"T.DAT"}));
}

TEST(RebuiltOutput, RefusesToWriteOverTheInputFile) {
  struct Case {
    const char* name;
    std::string out;
    std::string input;            // the BDF file the import read
    std::string expectedRefusal;  // "" when written
  };
  const Case cases[] = {
      {"--out is the input", "F.bdf", "F.bdf",
       "The rebuilt file's name F.bdf denotes the input file F.bdf itself; nothing written"},
      {"--out names the input another way", "./x/../F.bdf", "F.bdf",
       "The rebuilt file's name ./x/../F.bdf denotes the input file F.bdf itself; nothing "
       "written"},
      {"the default name is the input", "", "T.new",
       "The rebuilt file's name T.new denotes the input file T.new itself; nothing written"},
      {"another file", "OUT.DAT", "F.bdf", ""},
  };
  const std::vector<uint8_t> input = {'S', 'T', 'A', 'R', 'T'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx;
    fx.fs.put(c.input, input);
    storefile::LoadedStore t = fx.loadEdited("T.DAT");
    auto written = writeRebuiltTo(fx.fs, "T.DAT", t, c.out, c.input);
    EXPECT_EQ(fx.fs.bytes(c.input), input);
    if (c.expectedRefusal.empty()) {
      EXPECT_TRUE(written.ok()) << written.status().report();
      continue;
    }
    ASSERT_TRUE(written.status().isRefused());
    EXPECT_EQ(written.status().text(), c.expectedRefusal);
    std::vector<std::string> expectedNames = {c.input, "T.DAT"};
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(fx.fs.names(), expectedNames);
  }
}

// A store read from a dump file is written as a dump file, to --out only: the names
// derived from the dump's own are the editor's for other files.
TEST(RebuiltOutput, AStoreFromADumpIsWrittenAsADumpToOut) {
  struct Case {
    const char* name;
    std::string out;
    std::string input;            // the file the change was read from, if any
    std::string expectedRefusal;  // "" when written
  } cases[] = {
      {"to --out", "B.ppm", "", ""},
      {"to --out of another extension", "B.DAT", "F.bdf", ""},
      {"no --out", "", "",
       "A.ppm is a dump file: give --out with the name of the dump file to write; nothing "
       "written"},
      {"--out is the dump", "./A.ppm", "",
       "The output file's name ./A.ppm denotes the dump file A.ppm itself; nothing written"},
      {"--out is the input", "F.bdf", "F.bdf",
       "The rebuilt file's name F.bdf denotes the input file F.bdf itself; nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture fx;
    fx.fs.put("T.DAT", fx.bytes);
    auto target = storefile::openStore(fx.fs, "T.DAT", storefile::Accept::kTarget);
    ASSERT_TRUE(target.ok());
    ASSERT_TRUE(dumpfile::writeDumpFile(fx.fs, "A.ppm", target->fonts, target->trailer).ok());
    if (!c.input.empty()) fx.fs.put(c.input, {'S'});
    const std::vector<uint8_t> dump = fx.fs.bytes("A.ppm");

    auto loaded = storefile::openStore(fx.fs, "A.ppm");
    ASSERT_TRUE(loaded.ok()) << loaded.status().report();
    EXPECT_TRUE(loaded->isDump);
    ASSERT_TRUE(edit::addGlyph(loaded->fonts[1], 0x7777, 5, 13).ok());
    auto written = writeRebuiltTo(fx.fs, "A.ppm", *loaded, c.out, c.input);
    EXPECT_EQ(fx.fs.bytes("A.ppm"), dump);
    if (!c.expectedRefusal.empty()) {
      ASSERT_TRUE(written.status().isRefused());
      EXPECT_EQ(written.status().text(), c.expectedRefusal);
      continue;
    }
    ASSERT_TRUE(written.ok()) << written.status().report();
    EXPECT_EQ(*written, c.out);
    auto back = storefile::openStore(fx.fs, c.out);
    ASSERT_TRUE(back.ok()) << back.status().report();
    EXPECT_TRUE(back->isDump);
    EXPECT_EQ(back->fonts[1].glyphCount, target->fonts[1].glyphCount + 1);
    EXPECT_EQ(back->trailer, target->trailer);
  }
}

// A target is read as a target, a missing file is refused as a target is, and a file
// that is neither kind names both tries.
TEST(RebuiltOutput, TargetOrDumpTellsTheKindOfFile) {
  Fixture fx;
  fx.fs.put("T.DAT", fx.bytes);
  fx.fs.put("JUNK", std::vector<uint8_t>(100, 'x'));
  auto target = storefile::openStore(fx.fs, "T.DAT");
  ASSERT_TRUE(target.ok());
  EXPECT_FALSE(target->isDump);
  auto missing = storefile::openStore(fx.fs, "MISSING");
  EXPECT_EQ(missing.status().text(), "File doesn't exist:MISSING");
  auto junk = storefile::openStore(fx.fs, "JUNK");
  ASSERT_TRUE(junk.status().isRefused());
  EXPECT_EQ(junk.status().text().rfind("JUNK is neither a target file (", 0), 0u)
      << junk.status().text();
}

}  // namespace
}  // namespace tools
