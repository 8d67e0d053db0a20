// The one way code deep inside the program ends it: throw ProgramExit with the exit
// status, as a DOS program ends through its exit call from wherever it is. Hosts catch
// it around the program's entry and end the process (or the test) with `status`.
// Only the keyboard's Ctrl+Break handling, the shell and hosts throw it; library code
// below the shell reports failures as Status values instead.
#pragma once

namespace pc {

struct ProgramExit {
  int status;
};

// Exit status of a program ended by Ctrl+Break.
inline constexpr int kBreakExitStatus = 255;

}  // namespace pc
