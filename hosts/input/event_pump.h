// The rules a host's events follow on their way to the program, shared by the window
// (hosts/sdl) and the page (hosts/web) and free of SDL and of the browser, so that they
// are tested without either: which events reach the program (only those end its wait
// for a key), how key presses and typed text become key bytes, what the pointer does
// to the mouse driver, the stop after a button change, and a stroke handed over
// position by position. Each host describes its events as InputEvents
// (hosts/sdl/sdl_events.cpp, hosts/web/page_input.h); EventPump applies the rules.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hosts/input/key_map.h"
#include "hosts/input/letterbox.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace hosts {

// The facts of one event of the window or the page that the rules look at. Points are
// in the window's pixels, or the page canvas's CSS pixels.
struct InputEvent {
  enum class Kind : uint8_t {
    kClose,         // the window was closed, or the window system asks the program to end
    kPointerLeft,   // the pointer left the window
    kRedraw,        // the window was exposed, resized or restored, or lost its picture
    kKeyDown,       // `key` was pressed
    kText,          // `text` (UTF-8) was typed, with `ctrl` and `alt` held as it came
    kPointerMoved,  // the pointer is at point (x, y)
    kButtonDown,    // `button` was pressed at (x, y)
    kButtonUp,      // `button` was released at (x, y)
    // The pointer is at (x, y) with exactly `buttons` held: the page tells the buttons
    // held with each pointer event rather than each button's change.
    kPointerState,
    kOther,  // nothing the host acts on
  };
  Kind kind = Kind::kOther;
  KeyPress key;
  std::string text;
  bool ctrl = false;
  bool alt = false;
  int x = 0, y = 0;
  Rect picture;          // pointer events: where the picture lies
  uint16_t button = 0;   // pc::kLeftButton, pc::kRightButton, or 0 for any other button
  uint16_t buttons = 0;  // kPointerState: pc::kLeftButton and pc::kRightButton, as held
};

// The pointer as the host last gave it to the mouse driver.
struct Pointer {
  bool given = false;  // no pointer event has come yet
  int x = 0, y = 0;    // driver units
  uint16_t buttons = 0;
  bool operator==(const Pointer&) const = default;
};

// The positions a pointer passes going straight from `from` to driver point (x, y):
// one picture pixel apart (x steps by 2 driver units, y by 1), each a step along the
// longer axis, after `from` and up to and including (x, y); none when they are the
// same point. Each keeps `from`'s buttons.
std::vector<Pointer> strokeSteps(const Pointer& from, int x, int y);

// What one event asks of the host.
struct EventEffect {
  bool endProgram = false;  // the program ends, with status 0
  bool redraw = false;      // the window is drawn again, whatever the display holds
  // The window system's own pointer is to show (true) or hide (false): over the picture
  // only the driver's cursor is seen, and only when the program shows it.
  std::optional<bool> systemCursor;
  KeyAction key;                   // a key press's action (key_map.h); kNone for other events
  std::vector<uint8_t> text;       // the key bytes of typed text
  std::optional<Pointer> pointer;  // the pointer to give the driver, when it changed
  // A pointer that moves with a button held passes these first, in order, with the
  // buttons held before the event (strokeSteps, without its last step unless the event
  // changes a button there): the program paints every cell a stroke crosses.
  std::vector<Pointer> path;
  bool buttonsChanged = false;  // a button was pressed or released
};

// The effect of `event` while the host's pointer is `pointer`. Typed text while Ctrl is
// held without Alt gives no bytes: Ctrl+letter is a control byte from its key press,
// and the text some systems send beside it is not a second key (AltGr, which some
// systems report as Ctrl+Alt, types text). A pointer event moves the pointer to the
// driver position of its point (toDriver); a pointer event that changes neither the
// position nor the buttons, other than the first, gives nothing.
EventEffect eventEffect(const InputEvent& event, const Pointer& pointer);

// The host's side of the pump: where events come from, and what the host does with an
// event's effect itself.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // The next event, first waiting up to `waitMs` for one (as the host gave it to take;
  // 0: no wait); nothing when none came.
  virtual std::optional<InputEvent> nextEvent(int waitMs) = 0;
  // The host's part of `effect`: `redraw`, `systemCursor` and the host's own keys
  // (kToggleFullscreen, kScreenshot, kToggleAspect).
  virtual void apply(const EventEffect& effect) = 0;
};

// Takes a host's events in for the program, giving key bytes and breaks to `keyboard`
// and the pointer to `mouse`.
class EventPump {
 public:
  EventPump(pc::Keyboard& keyboard, pc::MouseDriver& mouse) : keyboard_(keyboard), mouse_(mouse) {}

  // Takes in the waiting events, the first waiting up to `waitMs`. Gives the mouse at
  // most one new pointer state a call when a button is held or changes, so that the
  // program sees each before the next (the glyph editor reads the mouse once a pass):
  // it stops after an event that pressed or released a button or moved the pointer
  // with a button held, leaving the rest for the next call; a move's path is given a
  // step a call, and no event is taken until it is all given. Returns whether anything
  // reached the program: a key byte, a break or a pointer change. Throws ProgramExit
  // with status 0 when the window closes.
  bool take(EventSource& source, int waitMs);

  // The pointer as last given to the mouse driver.
  const Pointer& pointer() const { return pointer_; }
  // Pointer states still to give, one a call of take.
  bool stepping() const { return !pending_.empty(); }

 private:
  // Gives the program its part of `effect`; returns whether there was any.
  bool deliver(const EventEffect& effect);
  // Gives the next pending pointer state to the mouse driver.
  void giveNext();

  pc::Keyboard& keyboard_;
  pc::MouseDriver& mouse_;
  Pointer pointer_;
  std::deque<Pointer> pending_;
};

}  // namespace hosts
