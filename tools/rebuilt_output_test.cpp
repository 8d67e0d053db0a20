#include "tools/rebuilt_output.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tools
