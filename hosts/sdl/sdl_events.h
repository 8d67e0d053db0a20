// The window system's events for the event pump (hosts/input/event_pump.h): each SDL
// event described in the pump's terms, and the window's part of each effect done on
// the window (sdl_window.h).
#pragma once

#include <optional>

#include "hosts/input/event_pump.h"
#include "hosts/sdl/sdl_window.h"

union SDL_Event;

namespace hosts {

class SdlEvents : public EventSource {
 public:
  // Requires: `window` open before the first nextEvent.
  explicit SdlEvents(SdlWindow& window) : window_(window) {}

  std::optional<InputEvent> nextEvent(int waitMs) override;
  void apply(const EventEffect& effect) override;

 private:
  static constexpr int kUnknown = -2;
  // Waits up to `waitMs` for the next event; returns whether one came.
  bool waitForEvent(SDL_Event& e, int waitMs);

  SdlWindow& window_;
  int connection_ = kUnknown;  // the X11 connection's descriptor, -1 on other systems
};

}  // namespace hosts
