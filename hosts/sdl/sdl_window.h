// The window and what it shows, for the window host (sdl_host.h). SDL starts with the
// window, which the host opens when the program first switches to mode 0x13. It shows
// the picture through the DAC palette with the mouse driver's cursor, scaled by whole
// steps and letterboxed (letterbox.h), and the text screen once the program is back in
// text mode; it draws only when what it would show differs from what it shows. It draws
// into the window's own surface, scaling with nearest_scale.h, with no renderer: SDL
// starts no GL context, so the window costs a fraction of a millisecond a frame, a
// thread and a few MiB. The window's own keys act here: fullscreen, 4:3 aspect and the
// screenshot (screenshot.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/input/letterbox.h"
#include "pc/machine.h"

struct SDL_Window;
struct SDL_Surface;

namespace hosts {

// Exit status when the host itself fails, as when no window can be opened.
inline constexpr int kHostFailure = 2;

// Thrown when the window system fails; main reports it.
struct WindowError {
  std::string message;
};

class SdlWindow {
 public:
  // Shows `machine`'s display in a window named `title`, once opened; screenshots go
  // to `screenshotDirectory`.
  SdlWindow(std::string title, std::string screenshotDirectory, const pc::Machine& machine);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool isOpen() const { return window_ != nullptr; }
  // The open window, for its events (sdl_events.h).
  SDL_Window* sdlWindow() const { return window_; }
  // Starts SDL's video and opens the window. Throws WindowError when it cannot, or when
  // there is no display to open it on.
  void open();
  // Draws the machine's display into the open window when it would differ from what
  // the window shows, or the window must be drawn again.
  void presentIfNeeded();

  // The picture's place in the window, in the window's coordinates (those of pointer
  // events).
  Rect pictureInWindow() const;
  // The window is drawn again at the next present, whatever the display holds.
  void markDirty() { dirty_ = true; }
  // Shows or hides the window system's pointer over the window.
  void showSystemCursor(bool show);
  void toggleFullscreen();
  void toggleAspect();
  // Writes what the window shows, without the cursor, to a new fontblock-NNN.png in the
  // screenshot directory (screenshot.h); reports on standard error.
  void saveScreenshot();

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

  bool displayChanged();
  // Composes the display's pixels for its mode into pixels_ and notes them in shown_;
  // returns the image's width (its height is pixels_.size() / width).
  int composeShown();
  // Draws rows firstRow to endRow - 1 of pixels_, `width` pixels a row, into `into` of
  // the window's surface, scaled as the whole image would be. Returns the surface's
  // rectangle drawn, or nothing when SDL cannot draw.
  std::optional<Rect> drawScaled(SDL_Surface* surface, int width, const Rect& into, int firstRow,
                                 int endRow);

  std::string title_;
  std::string screenshotDirectory_;
  const pc::Machine& machine_;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  std::vector<uint32_t> pixels_;  // the image being drawn
  // What the last present drew: the image, the surface's size and the picture's place
  // in it. The black bars are drawn again only when the place changes, or after a
  // redraw was asked for, and otherwise only the image's rows that changed.
  std::vector<uint32_t> drawnImage_;
  Rect drawnSurface_, drawnPicture_;
  bool aspect_ = false;
  // Fullscreen made by hand where no window manager offers it: a borderless window over
  // the whole display, and the window's place and size to go back to.
  bool bareFullscreen_ = false;
  Rect windowed_;
  bool dirty_ = true;
  bool systemCursorShown_ = true;
  Shown shown_;
};

}  // namespace hosts
