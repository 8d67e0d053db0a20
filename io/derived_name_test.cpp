#include "io/derived_name.h"

#include <gtest/gtest.h>

namespace io {
namespace {

TEST(DerivedName, CutsTheLastComponentAtItsFirstDot) {
  struct Case {
    const char* target;
    const char* expected;
  } cases[] = {
      {"FONTS.DAT", "FONTS.ppm"},
      {"a.b.c", "a.ppm"},
      {"./FONTS.DAT", "./FONTS.ppm"},
      {"../game/FONTS.DAT", "../game/FONTS.ppm"},
      {"..\\FONTS.DAT", "..\\FONTS.ppm"},
      {"~/.local/share/game/FONTS.DAT", "~/.local/share/game/FONTS.ppm"},
      {"/abs/dir/FONTS.DAT", "/abs/dir/FONTS.ppm"},
      // A dot only in a directory part: the file name gets the extension appended.
      {"dir.v2/FONTS.DAT", "dir.v2/FONTS.ppm"},
      {"dir.v2/FONTS", "dir.v2/FONTS.ppm"},
      {"C:\\V1.0\\FONTS.DAT", "C:\\V1.0\\FONTS.ppm"},
      {"C:\\DATA\\GAME.FNT", "C:\\DATA\\GAME.ppm"},
      {"C:\\V1.0/mixed.d\\FONTS", "C:\\V1.0/mixed.d\\FONTS.ppm"},
      {"FONTS", "FONTS.ppm"},
      {"FONTS.", "FONTS.ppm"},
      // Hidden files keep their own name: leading dots are not an extension's dot.
      {".fonts", ".fonts.ppm"},
      {".fonts.dat", ".fonts.ppm"},
      {"dir/..fonts.x.y", "dir/..fonts.ppm"},
      // Trailing separators are dropped before the last component is taken.
      {"dir/FONTS.DAT/", "dir/FONTS.ppm"},
      {"dir.v2//", "dir.ppm"},
      {"game\\", "game.ppm"},
      // Names that can only be directories: never the bare extension.
      {"..", "...ppm"},
      {"a/..", "a/...ppm"},
      {".", "..ppm"},
      {"/", "/.ppm"},
      {"", ".ppm"},
  };
  for (const Case& c : cases) EXPECT_EQ(derivedName(c.target, "ppm"), c.expected) << c.target;
}

// Two targets in one directory never share an output, and the extension is the caller's.
TEST(DerivedName, DistinctTargetsGiveDistinctOutputs) {
  EXPECT_NE(derivedName("./A.DAT", "new"), derivedName("./B.DAT", "new"));
  EXPECT_EQ(derivedName("./A.DAT", "new"), "./A.new");
  EXPECT_EQ(derivedName("x/y.z", "longer.ext"), "x/y.longer.ext");
}

}  // namespace
}  // namespace io
