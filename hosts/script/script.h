// The play script: one event a line, driving the program as a user would.
//
//   key F4 | key 0x3E | key 27 | key Shift+F2 | key A   one key (named keys give their bytes)
//   text ABC                                            each character's byte
//   mouse X Y [left] [right]                            pointer in driver units; held buttons
//   break                                               Ctrl+Break
//   snap FILE.png                                       the picture, cursor left out
//   expect-exit N                                       the program must have ended with N
// Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/status.h"

namespace hosts {

struct ScriptEvent {
  enum class Kind { kKeys, kMouse, kBreak, kSnap, kExpectExit };
  Kind kind = Kind::kKeys;
  int line = 0;                // 1-based line number in the script
  std::vector<uint8_t> bytes;  // kKeys
  int x = 0, y = 0;            // kMouse
  uint16_t buttons = 0;        // kMouse: bit 0 left, bit 1 right
  std::string file;            // kSnap
  int status = 0;              // kExpectExit
};

// The key bytes of a named key ("F4", "Shift+F2", "Esc", "Ctrl+C", "PgDn", "A", "0x3E",
// "27"), or nothing for an unknown name.
std::optional<std::vector<uint8_t>> keyBytes(std::string_view name);

// Parses a whole script; refuses the first bad line, naming it.
io::Result<std::vector<ScriptEvent>> parseScript(std::string_view text);

}  // namespace hosts
