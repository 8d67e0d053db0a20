/*
 * Compares both functions with tables of inputs and exact expected bytes, values at the range
 * limits among them.
 */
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
  // The case with a NUL passes its length, because a std::string made from the bare literal would
  // end at the NUL.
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

TEST(Utf8, EachCodeInItsShortestFormAndASurrogateAsItsThreeBytes) {
  // Pairs such as 0x7F and 0x80, or 0xFFFF and 0x10000, sit on both sides of a change in length.
  const struct {
    char32_t code;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xD800, "\xED\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    // Starts non-empty, so that overwriting the string instead of appending would fail.
    std::string out = "x";
    appendUtf8(out, c.code);
    EXPECT_EQ(out, "x" + c.bytes) << static_cast<unsigned>(c.code);
  }
}

}  // namespace
}  // namespace io
