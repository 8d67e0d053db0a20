// The program: start-up in text mode, the main menu in mode 0x13, shutdown. A host
// builds the machine (pc::Machine) and calls runProgram with the command line.
#pragma once

#include <string>
#include <vector>

#include "pc/machine.h"

namespace shell {

inline constexpr int kExitFatalMessage = 1;
inline constexpr size_t kMaxTargetName = 255;

// Runs the program with `args` (args[0] the program's name, args[1] the target file;
// further ones are ignored) and returns its exit status: 0 after Escape in the menu, 1
// after a start-up message, the code of a file failure at start-up, 203 after an unmet
// memory request, 255 after Ctrl+Break. A file failure in a menu action is a notice
// and the menu goes on. Exceptions a host throws at a yield point (pc/host.h), other
// than pc::ProgramExit, pass through.
int runProgram(pc::Machine& pc, const std::vector<std::string>& args);

}  // namespace shell
