#include "io/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace io {
namespace {

TEST(Printable, EscapesControlBytesAndKeepsTheRest) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"Sample Text 13  ", "Sample Text 13  "},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\r\n\t", "\\x0d\\x0a\\x09"},
      {"\x7f", "\\x7f"},
      {"\x80\x9b\x9f", "\\x80\\x9b\\x9f"},  // the C1 controls of a Latin-1 reading
      {"\xa0\xe9\xff", "\xa0\xe9\xff"},     // Latin-1 letters stay bytes
      {"back\\slash ~", "back\\slash ~"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.bytes), c.expected);
}

}  // namespace
}  // namespace io
