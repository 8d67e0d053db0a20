// `fontblock-tool play`: the editor run headless on the script host, driven by a script
// of events (hosts/script).
#pragma once

#include <string>

#include "tools/command.h"

namespace tools {

struct PlayOptions {
  std::string target;
  std::string script;
};

// `play TARGET SCRIPT`: runs the program on TARGET with SCRIPT's events, reading each
// line of SCRIPT when its event is due (SCRIPT may be a pipe that never ends); its exit
// status is the script host's (the program's own, or the host's for a script that ran
// out or an expectation that failed), 2 for a script that cannot be opened or read, or
// for a bad line once it is reached (the events before it have been played). The
// console's lines reach standard error ending in "\n", not the DOS "\r\n" the program
// writes.
int runPlay(CommandContext& context, const PlayOptions& options);

}  // namespace tools
