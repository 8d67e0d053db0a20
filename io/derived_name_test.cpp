#include "io/derived_name.h"

#include <gtest/gtest.h>

namespace io {
namespace {

TEST(DerivedName, CutsAtFirstDotAnywhere) {
  struct Case {
    const char* target;
    const char* expected;
  } cases[] = {
      {"FONTS.DAT", "FONTS.ppm"},
      {"C:\\DATA\\GAME.FNT", "C:\\DATA\\GAME.ppm"},
      {"C:\\V1.0\\FONTS.DAT", "C:\\V1.ppm"},
      {"FONTS", "ppm"},
      {"..\\FONTS.DAT", ".ppm"},
      {"a.b.c", "a.ppm"},
  };
  for (const Case& c : cases) EXPECT_EQ(derivedName(c.target, "ppm"), c.expected) << c.target;
}

}  // namespace
}  // namespace io
