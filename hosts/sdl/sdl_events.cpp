#include "hosts/sdl/sdl_events.h"

#include <SDL.h>
#include <poll.h>

#include <cerrno>

#include "hosts/sdl/x11_connection.h"

namespace hosts {

namespace {

using Kind = InputEvent::Kind;

Key keyOf(const SDL_Keysym& k) {
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) return Key::kLetter;
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::kF1) + (k.sym - SDLK_F1));
  }
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9) {
    return static_cast<Key>(static_cast<int>(Key::kPad1) + (k.sym - SDLK_KP_1));
  }
  if (k.scancode == SDL_SCANCODE_PAUSE) return Key::kPause;
  switch (k.sym) {
    case SDLK_ESCAPE:
      return Key::kEscape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
      return Key::kEnter;
    case SDLK_KP_ENTER:
      return Key::kPadEnter;
    case SDLK_BACKSPACE:
      return Key::kBackspace;
    case SDLK_TAB:
      return Key::kTab;
    case SDLK_UP:
      return Key::kUp;
    case SDLK_DOWN:
      return Key::kDown;
    case SDLK_LEFT:
      return Key::kLeft;
    case SDLK_RIGHT:
      return Key::kRight;
    case SDLK_HOME:
      return Key::kHome;
    case SDLK_END:
      return Key::kEnd;
    case SDLK_PAGEUP:
      return Key::kPageUp;
    case SDLK_PAGEDOWN:
      return Key::kPageDown;
    case SDLK_INSERT:
      return Key::kInsert;
    case SDLK_DELETE:
      return Key::kDelete;
    case SDLK_KP_0:
      return Key::kPad0;
    case SDLK_KP_PERIOD:
      return Key::kPadPeriod;
    default:
      return Key::kOther;
  }
}

KeyPress keyPress(const SDL_KeyboardEvent& key) {
  KeyPress press;
  press.key = keyOf(key.keysym);
  if (press.key == Key::kLetter) press.letter = static_cast<char>(key.keysym.sym);
  const uint16_t mod = key.keysym.mod;
  press.shift = (mod & KMOD_SHIFT) != 0;
  press.ctrl = (mod & KMOD_CTRL) != 0;
  press.alt = (mod & KMOD_ALT) != 0;
  press.numLock = (mod & KMOD_NUM) != 0;
  press.repeat = key.repeat != 0;
  return press;
}

uint16_t buttonBit(uint8_t button) {
  return button == SDL_BUTTON_LEFT    ? pc::kLeftButton
         : button == SDL_BUTTON_RIGHT ? pc::kRightButton
                                      : 0;
}

Kind windowEventKind(uint8_t event) {
  switch (event) {
    case SDL_WINDOWEVENT_CLOSE:
      return Kind::kClose;
    case SDL_WINDOWEVENT_LEAVE:
      return Kind::kPointerLeft;
    default:
      return Kind::kRedraw;  // exposed, resized, restored: draw again
  }
}

InputEvent describe(const SDL_Event& e, const SdlWindow& window) {
  InputEvent w;
  switch (e.type) {
    case SDL_QUIT:
      w.kind = Kind::kClose;
      break;
    case SDL_WINDOWEVENT:
      w.kind = windowEventKind(e.window.event);
      break;
    case SDL_KEYDOWN:
      w.kind = Kind::kKeyDown;
      w.key = keyPress(e.key);
      break;
    case SDL_TEXTINPUT: {
      w.kind = Kind::kText;
      w.text = e.text.text;
      const SDL_Keymod mod = SDL_GetModState();
      w.ctrl = (mod & KMOD_CTRL) != 0;
      w.alt = (mod & KMOD_ALT) != 0;
      break;
    }
    case SDL_MOUSEMOTION:
      w.kind = Kind::kPointerMoved;
      w.x = e.motion.x;
      w.y = e.motion.y;
      w.picture = window.pictureInWindow();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      w.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::kButtonDown : Kind::kButtonUp;
      w.x = e.button.x;
      w.y = e.button.y;
      w.button = buttonBit(e.button.button);
      w.picture = window.pictureInWindow();
      break;
    default:
      break;
  }
  return w;
}

}  // namespace

// Under X11 the wait is ours, on the connection, rather than SDL_WaitEventTimeout: that
// one wakes itself by sending an event to the window over a second connection, and
// when the last key (Esc) ends the program the window can be destroyed on the first
// before the server takes that event from the second; the BadWindow error that comes
// back makes Xlib end the program, with status 1, at SDL_Quit.
bool SdlEvents::waitForEvent(SDL_Event& e, int waitMs) {
  if (connection_ == kUnknown) connection_ = x11Connection(window_.sdlWindow());
  if (connection_ < 0) return SDL_WaitEventTimeout(&e, waitMs) == 1;
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(waitMs);
  for (;;) {
    // Pumping reads all the connection holds, so that a wait on it misses nothing.
    SDL_PumpEvents();
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) return true;
    const Uint64 now = SDL_GetTicks64();
    if (now >= end) return false;
    pollfd connection{connection_, POLLIN, 0};
    // A signal ends the wait: the host looks at the signals next.
    if (poll(&connection, 1, static_cast<int>(end - now)) < 0 && errno == EINTR) return false;
  }
}

std::optional<InputEvent> SdlEvents::nextEvent(int waitMs) {
  SDL_Event e;
  const bool got = waitMs > 0 ? waitForEvent(e, waitMs) : SDL_PollEvent(&e) == 1;
  if (!got) return std::nullopt;
  return describe(e, window_);
}

void SdlEvents::apply(const EventEffect& effect) {
  if (effect.redraw) window_.markDirty();
  if (effect.systemCursor) window_.showSystemCursor(*effect.systemCursor);
  switch (effect.key.kind) {
    case KeyAction::Kind::kToggleFullscreen:
      window_.toggleFullscreen();
      break;
    case KeyAction::Kind::kScreenshot:
      window_.saveScreenshot();
      break;
    case KeyAction::Kind::kToggleAspect:
      window_.toggleAspect();
      break;
    default:
      break;  // the program's keys
  }
}

}  // namespace hosts
