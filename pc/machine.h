// The machine as the program sees it: the one object through which every part of the
// program reaches files, video, mouse, keyboard, console and standard output. A host
// builds one from its file system, its Host (the program's two yield points, pc/host.h)
// and its standard output, and hands it to the shell, which passes it by reference to
// whatever needs the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "io/files.h"
#include "pc/console.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace pc {

class Machine {
 public:
  using Sink = std::function<void(std::string_view)>;

  // The devices start as a PC's do after power-on: the display in `initialMode`, the
  // character generator holding `shapes`, the mouse driver installed, no key waiting.
  // The keyboard yields to `host`.
  Machine(io::FileSystem& fileSystem, Host& host, CharShapes shapes, Sink output,
          uint8_t initialMode = kTextMode)
      : files(fileSystem),
        video(shapes, initialMode),
        console(video),
        keyboard(console, host),
        standardOutput(std::move(output)) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  io::FileSystem& files;
  Video video;
  MouseDriver mouse;
  Console console;
  Keyboard keyboard;
  // The program's standard output (the failure report goes here, not to the console).
  Sink standardOutput;
};

}  // namespace pc
