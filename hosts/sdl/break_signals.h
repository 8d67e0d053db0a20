// The terminal's signals in the window host. SIGINT latches Ctrl+Break, as Ctrl+C in
// the window does; SIGTERM and SIGHUP end the program at its next yield point with the
// status of Ctrl+Break, also where a latched break would wait for a key (the glyph
// editor only polls). No file is being written then: every file operation runs to
// completion between two yield points (pc/host.h).
//
// The handlers only set flags, since a signal handler may touch neither the keyboard
// queue nor the window system; the host takes the flags at each yield point.
#pragma once

#include "pc/keyboard.h"

namespace hosts {

// Installs the handlers. SIGTERM or SIGHUP ignored at the call (as nohup leaves SIGHUP)
// stays ignored.
void installBreakSignals();

// Takes the signals that came since the last call. Throws ProgramExit with status 255
// after SIGTERM or SIGHUP; after SIGINT latches a break on `keyboard` and returns true;
// otherwise returns false.
bool takeBreakSignals(pc::Keyboard& keyboard);

}  // namespace hosts
