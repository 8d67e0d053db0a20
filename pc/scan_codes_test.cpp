/*
 * Checks functionKeyScan against a table with both ends of each modifier's two runs, F1 to F10 and
 * F11 to F12.
 */
#include "pc/scan_codes.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(ScanCodes, FunctionKeysByModifier) {
  struct Case {
    int n;
    KeyModifier modifier;
    uint8_t expected;
  };
  using enum KeyModifier;
  // Shift+F10 is 0x54 + 9 = 0x5D; F11 then jumps to the second run at 0x87.
  const Case cases[] = {
      {1, kNone, 0x3B},   {5, kNone, 0x3F},   {10, kNone, 0x44},  {11, kNone, 0x85},
      {12, kNone, 0x86},  {1, kShift, 0x54},  {2, kShift, 0x55},  {3, kShift, 0x56},
      {10, kShift, 0x5D}, {11, kShift, 0x87}, {12, kShift, 0x88}, {1, kCtrl, 0x5E},
      {10, kCtrl, 0x67},  {11, kCtrl, 0x89},  {12, kCtrl, 0x8A},  {1, kAlt, 0x68},
      {10, kAlt, 0x71},   {11, kAlt, 0x8B},   {12, kAlt, 0x8C},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(functionKeyScan(c.n, c.modifier), c.expected)
        << "F" << c.n << " modifier " << static_cast<int>(c.modifier);
  }
}

}  // namespace
}  // namespace pc
