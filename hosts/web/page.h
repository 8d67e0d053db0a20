// The browser page as the page host (page_host.h) meets it: where its events come from
// and what it shows and offers. browser_page.cpp is the real page, reached through
// Emscripten; the tests give the host a page of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/web/page_file_system.h"

namespace hosts {

// The facts of one event of the page, as its script reports them.
struct PageEvent {
  enum class Kind : uint8_t {
    kKeyDown,  // a key was pressed while the canvas had the focus
    kPointer,  // the pointer moved over the canvas, or a button was pressed or released
  };
  Kind kind = Kind::kKeyDown;
  // kKeyDown: the key's name and place, as a KeyboardEvent's `key` ("a", "F4", "Enter",
  // "é") and `code` ("KeyA", "Numpad7") give them, and what was held with it.
  std::string key;
  std::string code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool repeat = false;
  // kPointer: the point in the canvas, in CSS pixels from its top left corner, the
  // canvas's size in CSS pixels, whether it shows the picture at 4:3, and the buttons
  // held (a PointerEvent's `buttons`: 1 left, 2 right, 4 middle).
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool aspect = false;
  uint16_t buttons = 0;
};

class Page {
 public:
  // waitMs for an event that may come at any time.
  static constexpr int kNoLimit = -1;

  virtual ~Page() = default;
  // The next event the page holds, first waiting up to `waitMs` (0: not at all,
  // kNoLimit: until one comes) for one; nothing when none came.
  virtual std::optional<PageEvent> nextEvent(int waitMs) = 0;
  // Shows `pixels` (0xFFRRGGBB, width x height, rows top down) in the canvas.
  virtual void show(std::span<const uint32_t> pixels, int width, int height) = 0;
  // Adds the program's text (standard output or the console's) to the page's messages.
  virtual void write(std::string_view text) = 0;
  // Offers file `name`, of `parts` in order (held bytes, which the page copies, and
  // stretches of chosen files), as a download, in place of an earlier offer of that name.
  virtual void offerFile(const std::string& name, std::span<const FilePart> parts) = 0;
  // Offers `pixels` (as show takes them) as a PNG picture named `name` to download, in
  // place of an earlier offer of that name.
  virtual void offerScreenshot(const std::string& name, std::span<const uint32_t> pixels, int width,
                               int height) = 0;
  // The page's own keys: the 4:3 shape of the picture, and the full screen.
  virtual void toggleAspect() = 0;
  virtual void toggleFullscreen() = 0;
};

}  // namespace hosts
