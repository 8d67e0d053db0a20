// The window host: runs the real program on the PC stand-in with the disk, a window
// for the display and the window's keyboard and pointer for input. main.cpp builds
// one and runs the program with the command line.
//
// The window opens when the program first switches to mode 0x13, so start-up messages
// stay in the terminal (console text is mirrored to standard error). It shows the
// picture through the DAC palette, scaled by whole steps and letterboxed, and the
// text screen once the program is back in text mode. Keys become DOS key bytes
// (key_map.h), the pointer becomes the mouse driver's state (letterbox.h). Waiting
// for a key sleeps in the window system's event wait. Alt+Enter, Ctrl+F5 and Ctrl+F11
// are the window's own (fullscreen, screenshot, 4:3 aspect) and never reach the
// program. SIGINT from the terminal latches Ctrl+Break, as Ctrl+C in the window does.
#pragma once

#include <string>
#include <vector>

#include "pc/console.h"
#include "io/files.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "pc/machine.h"
#include "pc/video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;

namespace hosts {

// Exit status when the host itself fails, as when no window can be opened.
inline constexpr int kHostFailure = 2;

// Thrown out of the program's key read when the window system fails; main reports it.
struct WindowError {
  std::string message;
};

class SdlHost : private pc::Host {
 public:
  // `title` names the window. Installs the SIGINT handler; SDL starts only with the
  // window.
  explicit SdlHost(std::string title);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Runs the program with `args` (args[0] its name) and returns its exit status;
  // closing the window ends it with 0. Throws WindowError when the window cannot open.
  int run(const std::vector<std::string>& args);

 private:
  // What the window last showed, to present again only when it would differ.
  struct Shown {
    int mode = -1;
    int frames = -1;
    std::vector<uint8_t> picture;
    pc::Palette palette{};
    bool cursor = false;
    uint16_t cursorX = 0, cursorY = 0;
    pc::TextScreen text{};
  };

  void waitForInput() override;
  void poll() override;

  // Opens the window once the program is in mode 0x13. Returns whether it exists.
  bool ensureWindow();
  void openWindow();
  bool displayChanged();
  void presentIfNeeded();
  // Takes in waiting events, first waiting up to `waitMs` for one when none is there.
  // Returns whether anything reached the program (a key byte, a break, a pointer
  // change). Stops after a button change, so each button state is seen by the
  // program before the next one.
  bool takeEvents(int waitMs);
  bool takeBreakSignal();
  // One event; sets `buttonsChanged` when it pressed or released a button.
  bool handle(const SDL_Event& e, bool& buttonsChanged);
  bool handleKey(const SDL_KeyboardEvent& key);
  bool movePointer(int wx, int wy, uint16_t buttons, bool& buttonsChanged);
  void toggleFullscreen();
  void toggleAspect();
  void saveScreenshot();

  std::string title_;
  io::PosixFileSystem files_;
  pc::Machine machine_;

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* pictureTexture_ = nullptr;
  SDL_Texture* textTexture_ = nullptr;
  std::vector<uint32_t> pixels_;
  bool aspect_ = false;
  bool dirty_ = true;  // the window needs drawing whatever the display holds
  Shown shown_;

  // The pointer as last given to the driver, which keeps it until the next change.
  bool havePointer_ = false;
  int pointerX_ = 0, pointerY_ = 0;
  uint16_t buttons_ = 0;
  bool osCursorShown_ = true;
};

}  // namespace hosts
