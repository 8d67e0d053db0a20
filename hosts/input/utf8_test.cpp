/*
 * Tests decodeUtf8 with byte sequences at the edges of what UTF-8 allows. The table decodes each
 * at offset 0 and compares error, length and code; the second test decodes inside a longer text.
 */
#include "hosts/input/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace hosts {
namespace {

TEST(DecodeUtf8, TakesShortestFormsAndNamesEveryOtherByte) {
  struct Case {
    const char* name;
    // A string_view with a given length, as a C string would make the NUL case empty and break
    // decodeUtf8's precondition.
    std::string_view text;  // decoded at offset 0
    char32_t code;
    size_t length;
    Utf8Error error;
  };
  using E = Utf8Error;
  // Many cases sit on two sides of a limit: 0xC1 0xBF makes 0x7F, which fits one byte, while 0xC2
  // 0x80 makes 0x80, the first that needs two.
  const Case cases[] = {
      {"ASCII", "/", U'/', 1, E::kNone},
      {"NUL", std::string_view("\0", 1), 0, 1, E::kNone},
      {"two bytes, the first", "\xC2\x80", 0x80, 2, E::kNone},
      {"three bytes", "\xE2\x82\xAC", 0x20AC, 3, E::kNone},
      {"last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, E::kNone},
      {"first after the surrogates", "\xEE\x80\x80", 0xE000, 3, E::kNone},
      {"four bytes, the first", "\xF0\x90\x80\x80", 0x10000, 4, E::kNone},
      {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, E::kNone},
      {"overlong slash in two", "\xC0\xAF", 0, 1, E::kOverlong},
      {"overlong in two, the largest", "\xC1\xBF", 0, 1, E::kOverlong},
      {"overlong in three", "\xE0\x80\xAF", 0, 1, E::kOverlong},
      {"overlong in four", "\xF0\x8F\xBF\xBF", 0, 1, E::kOverlong},
      {"first surrogate", "\xED\xA0\x80", 0, 1, E::kSurrogate},
      {"last surrogate", "\xED\xBF\xBF", 0, 1, E::kSurrogate},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 1, E::kTooLarge},
      {"lead 0xF7", "\xF7\xBF\xBF\xBF", 0, 1, E::kTooLarge},
      {"stray continuation",
       "\x80"
       "a",
       0, 1, E::kContinuation},
      {"lead 0xF8", "\xF8\x88\x80\x80\x80", 0, 1, E::kNotALead},
      {"lead 0xFF", "\xFF", 0, 1, E::kNotALead},
      {"cut by the end", "\xE2\x82", 0, 1, E::kCutShort},
      {"cut by a new character",
       "\xE2\x82"
       "a",
       0, 1, E::kCutShort},
      {"lead alone", "\xC3", 0, 1, E::kCutShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Char got = decodeUtf8(c.text, 0);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.length, c.length);
    // The 0 in the error rows is only a filler, since code has meaning only without an error.
    if (c.error == E::kNone) {
      EXPECT_EQ(got.code, c.code);
    }
  }
}

// A character is decoded where it begins, not only at the start of the text.
TEST(DecodeUtf8, DecodesAtAnOffset) {
  // The lead at offset 3 needs three bytes but only two are left; offset 4 is its continuation
  // byte.
  const std::string_view text = "a\xC3\xA9\xE2\x82";
  EXPECT_EQ(decodeUtf8(text, 1).code, U'\u00E9');
  EXPECT_EQ(decodeUtf8(text, 1).length, 2U);
  EXPECT_EQ(decodeUtf8(text, 3).error, Utf8Error::kCutShort);
  EXPECT_EQ(decodeUtf8(text, 4).error, Utf8Error::kContinuation);
}

}  // namespace
}  // namespace hosts
