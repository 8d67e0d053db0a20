// The key bytes of the PC keyboard: the keys that give one byte, and the scan codes
// that follow the 0 byte of an extended key. The screens and the main menu act on
// them; the window host and the script host turn their own key events and key names
// into them, so every side takes them from here.
#pragma once

#include <cstdint>

namespace pc {

// Keys that give one byte.
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;

// Scan codes: the second byte of an extended key. A plain character with the same code
// (G for Home, R for Insert) gives the same byte.
namespace scan {

inline constexpr uint8_t kShiftTab = 0x0F;
inline constexpr uint8_t kHome = 0x47;      // also G
inline constexpr uint8_t kUp = 0x48;        // also H
inline constexpr uint8_t kPageUp = 0x49;    // also I
inline constexpr uint8_t kLeft = 0x4B;      // also K
inline constexpr uint8_t kRight = 0x4D;     // also M
inline constexpr uint8_t kEnd = 0x4F;       // also O
inline constexpr uint8_t kDown = 0x50;      // also P
inline constexpr uint8_t kPageDown = 0x51;  // also Q
inline constexpr uint8_t kInsert = 0x52;    // also R
inline constexpr uint8_t kDelete = 0x53;    // also S

}  // namespace scan

// The modifier a function key is held with.
enum class KeyModifier : uint8_t { kNone, kShift, kCtrl, kAlt };

// The scan code of function key F`n` (1..12) with `modifier`. F1..F10 run in steps of
// one from their modifier's first code (0x3B, 0x54, 0x5E, 0x68); F11 and F12 came later
// and sit apart, a pair per modifier from 0x85. Requires: 1 <= n <= 12.
constexpr uint8_t functionKeyScan(int n, KeyModifier modifier = KeyModifier::kNone) {
  constexpr uint8_t kF1First[] = {0x3B, 0x54, 0x5E, 0x68};
  constexpr uint8_t kF11First[] = {0x85, 0x87, 0x89, 0x8B};
  const auto m = static_cast<int>(modifier);
  return static_cast<uint8_t>(n <= 10 ? kF1First[m] + n - 1 : kF11First[m] + n - 11);
}

}  // namespace pc
