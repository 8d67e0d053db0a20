#include "tools/rebuilt_output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codec/test_block_writer.h"
#include "interchange/glyph_edit.h"
#include "testkit/memory_file_system.h"

namespace tools {

using namespace interchange;  // NOLINT(google-build-using-namespace)
namespace {

struct Fixture {
  testkit::MemoryFileSystem fs;
  std::vector<uint8_t> bytes = codec::testing::TargetFixture::typical().build();

  // Loads `name` (put there first) and adds a glyph to font 1, so the block changes.
  LoadedTarget loadEdited(const std::string& name) {
    if (!fs.exists(name)) fs.put(name, bytes);
    auto t = openTarget(fs, name);
    EXPECT_TRUE(t.ok()) << t.status().report();
    if (!t.ok()) return LoadedTarget{};
    EXPECT_TRUE(addGlyph(t->fonts[1], 0x7777, 5, 13).ok());
    return std::move(*t);
  }
};

TEST(RebuiltOutput, OutGetsWhatTheDefaultNameGets) {
  Fixture fx;
  LoadedTarget byDefault = fx.loadEdited("T.DAT");
  auto plain = writeRebuiltTo(fx.fs, "T.DAT", byDefault, "");
  ASSERT_TRUE(plain.ok()) << plain.status().report();
  EXPECT_EQ(*plain, "T.new");

  LoadedTarget elsewhere = fx.loadEdited("T.DAT");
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
  LoadedTarget t = fx.loadEdited("A.new");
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
  LoadedTarget t = fx.loadEdited("T.DAT");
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
    LoadedTarget t = fx.loadEdited("T.DAT");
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

}  // namespace
}  // namespace tools
