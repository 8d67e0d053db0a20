// The built-in character set: 256 shapes of 8 x 16 pixels in code page 437 order,
// the set a VGA card's text mode shows. Hosts without a character generator to read
// fill the system font from it, and the sample fonts are drawn from it. The data is
// generated at build time from a freely licensed console font (see make_charset.cpp).
#pragma once

#include <array>
#include <cstdint>

namespace charset {

inline constexpr int kCharsetRows = 16;  // rows per shape

// 256 shapes of 16 rows, code page 437 order; byte 16*c + r is row r of code c,
// bit 7 = leftmost pixel.
const std::array<uint8_t, 4096>& builtinCharset();

}  // namespace charset
