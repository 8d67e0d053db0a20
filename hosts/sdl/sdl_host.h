// The window host: runs the real program on the PC stand-in with the disk, a window
// for the display and the window's keyboard and pointer for input. main.cpp builds
// one and runs the program with the command line. Each file the program writes is
// named on standard error (reporting_file_system.h), as each screenshot is.
//
// The window (sdl_window.h) opens when the program first switches to mode 0x13, so
// start-up messages stay in the terminal (console text is mirrored to standard error).
// Everything happens at the program's yield points (pc/host.h): the host presents the
// picture when it changed, then takes in the window's events (hosts/input/event_pump.h,
// through sdl_events.h) and the terminal's signals (break_signals.h). Waiting for a key
// sleeps in the window system's event wait; a poll sleeps there too, until an event
// comes or for 50 ms at most. While a mouse button is held the pointer's way is handed
// over a position a poll (event_pump.h), without that sleep, and a poll draws the
// window at most every 10 ms (and sleeps no longer than that), so that a fast stroke
// paints every cell and keeps up with the pointer. Alt+Enter, Ctrl+F5 and Ctrl+F11 are
// the window's own (fullscreen, screenshot, 4:3 aspect) and never reach the program.
// SIGINT from the terminal latches Ctrl+Break, as Ctrl+C in the window does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/input/event_pump.h"
#include "hosts/sdl/reporting_file_system.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_window.h"
#include "io/files.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace hosts {

class SdlHost : private pc::Host {
 public:
  // `title` names the window; Ctrl+F5 saves into `screenshotDirectory`. Installs the
  // signal handlers; SDL starts only with the window.
  SdlHost(std::string title, std::string screenshotDirectory);
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Runs the program with `args` (args[0] its name) and returns its exit status;
  // closing the window ends it with 0. Throws WindowError when the window cannot open
  // or the window system fails.
  int run(const std::vector<std::string>& args);

 private:
  // The program's yield points.
  void waitForInput() override;
  void poll() override;

  // Opens the window once the program is in mode 0x13. Returns whether it is open.
  bool ensureWindow();
  // Takes in the signals and the window's events, first waiting up to `waitMs` for an
  // event. Returns whether anything reached the program.
  bool takeInput(int waitMs);

  io::PosixFileSystem disk_;
  ReportingFileSystem files_;
  pc::Machine machine_;
  SdlWindow window_;
  SdlEvents events_;
  EventPump pump_;
  uint32_t lastPollPresentMs_ = 0;  // SDL's clock when a poll last presented
};

}  // namespace hosts
