// UTF-8 decoded one character at a time, strictly: the text a host types
// (key_map.h's textBytes) and the text `fontblock-tool render` is given. Only the
// shortest form of a code point from U+0000 to U+10FFFF, surrogates excepted, is a
// character; anything else is named, so that a caller can refuse it or pass over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hosts {

enum class Utf8Error : uint8_t {
  kNone,
  kContinuation,  // a continuation byte (0x80..0xBF) where a character begins
  kNotALead,      // 0xF8..0xFF, which no character begins with
  kCutShort,      // a lead byte without all the continuation bytes it needs
  kOverlong,      // a longer form of a character than its shortest
  kSurrogate,     // U+D800..U+DFFF, which UTF-8 does not encode
  kTooLarge,      // above U+10FFFF
};

struct Utf8Char {
  char32_t code = 0;  // when error is kNone
  size_t length = 1;  // the bytes the character takes; 1 for an error
  Utf8Error error = Utf8Error::kNone;
};

// The character of `text` that begins at byte `at`. Requires: at < text.size().
Utf8Char decodeUtf8(std::string_view text, size_t at);

// What an error is, as the end of "byte 0xC0 at offset 3 ...": "begins an overlong
// form of a character".
std::string_view utf8ErrorWords(Utf8Error error);

}  // namespace hosts
