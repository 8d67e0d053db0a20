#include "inspect/glyph_json.h"

#include <gtest/gtest.h>

namespace inspect {
namespace {

// The keys keep one order whichever facts are asked for: info's files and diff's
// outputs are compared byte for byte.
TEST(GlyphJson, GivesTheFactsAskedForInOneOrder) {
  const fontstore::Glyph g{0x41, 7, 5, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFFFF}};
  const std::string rows = "[1,2,3,4,5,6,7,8,9,10,11,12,65535]";
  struct Case {
    const char* name;
    GlyphFields fields;
    std::string expected;
  };
  const Case cases[] = {
      {"none", {}, R"({"code":65,"width":5,"heightCode":6})"},
      {"diff's", {.height = true}, R"({"code":65,"width":5,"height":8,"heightCode":6})"},
      {"a target's store",
       {.rows = true},
       R"({"code":65,"width":5,"heightCode":6,"rows":)" + rows + "}"},
      {"a dump's store",
       {.rowOffset = true, .rows = true},
       R"({"code":65,"rowOffset":7,"width":5,"heightCode":6,"rows":)" + rows + "}"},
      {"all",
       {true, true, true},
       R"({"code":65,"rowOffset":7,"width":5,"height":8,"heightCode":6,"rows":)" + rows + "}"},
  };
  for (const Case& c : cases) EXPECT_EQ(glyphJson(g, c.fields).dump(), c.expected) << c.name;
}

}  // namespace
}  // namespace inspect
