// The play script: one event a line, driving the program as a user would.
//
//   key F4 | key 0x3E | key 27 | key Shift+F2 | key A   one key (named keys give their bytes)
//   text ABC                                            each character's byte
//   mouse X Y [left] [right]                            pointer in driver units; held buttons
//   break                                               Ctrl+Break
//   snap FILE.png                                       the picture, cursor left out
//   expect-exit N                                       the program must have ended with N
// Blank lines and lines starting with '#' are skipped. A line holds at most
// kMaxScriptLineBytes bytes before its "\n"; a longer one is a bad line.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/status.h"

namespace hosts {

inline constexpr size_t kMaxScriptLineBytes = 4096;

struct ScriptEvent {
  enum class Kind { kKeys, kMouse, kBreak, kSnap, kExpectExit };
  Kind kind = Kind::kKeys;
  int64_t line = 0;            // 1-based line number in the script
  std::vector<uint8_t> bytes;  // kKeys
  int x = 0, y = 0;            // kMouse
  uint16_t buttons = 0;        // kMouse: bit 0 left, bit 1 right
  std::string file;            // kSnap
  int status = 0;              // kExpectExit
};

// The key bytes of a named key ("F4", "Shift+F2", "Esc", "Ctrl+C", "PgDn", "A", "0x3E",
// "27"), or nothing for an unknown name.
std::optional<std::vector<uint8_t>> keyBytes(std::string_view name);

// Parses line `lineNumber` (1-based) of a script, a line end ("\r" too) left out. Returns
// its event, none for a blank line or a comment, or a refusal naming the line:
// "script line 2: unknown key: key Nope".
io::Result<std::optional<ScriptEvent>> parseScriptLine(std::string_view line, int64_t lineNumber);

// Parses a whole script; refuses the first bad line, naming it.
io::Result<std::vector<ScriptEvent>> parseScript(std::string_view text);

// A script read from a stream one event at a time: a line is read and parsed only when
// the event before it has been taken, so that the script may be endless (a pipe) and
// never has to be held whole. Only the line being read is held, at most
// kMaxScriptLineBytes of it.
class ScriptReader {
 public:
  explicit ScriptReader(std::istream& in) : in_(in) {}
  // The next event; none at the end of the script; the refusal of a bad line (as
  // parseScriptLine gives it; a line too long quoted by its start and "..."), or of a
  // script that cannot be read on (its stream buffer threw std::ios_base::failure).
  io::Result<std::optional<ScriptEvent>> next();

 private:
  // Reads the next line into `line_`, its "\n" left out: false at the end of the
  // script; true with more than kMaxScriptLineBytes in `line_` for a line too long.
  bool readLine();
  std::istream& in_;
  std::string line_;
  int64_t lineNumber_ = 0;
};

}  // namespace hosts
