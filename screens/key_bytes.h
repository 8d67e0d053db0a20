// The key bytes the screens act on. An extended key arrives as a 0 byte and then its
// scan code, and each byte is a key of its own; a plain character whose code equals a
// scan code (G is Home's 0x47, R is Insert's 0x52) therefore acts like that key. The
// PC's key bytes and scan codes are pc/scan_codes.h's; the font keys are the screens'.
#pragma once

#include <cstdint>

#include "pc/scan_codes.h"

namespace screens {

using pc::kBackspace;
using pc::kEnter;
using pc::kEscape;
inline constexpr uint8_t kPlus = '+';   // 0x2B: next font
inline constexpr uint8_t kMinus = '-';  // 0x2D: previous font

using pc::scan::kDown;
using pc::scan::kEnd;
using pc::scan::kHome;
using pc::scan::kInsert;
using pc::scan::kLeft;
using pc::scan::kPageDown;
using pc::scan::kPageUp;
using pc::scan::kRight;
using pc::scan::kUp;

}  // namespace screens
