#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "image/png_file.h"
#include "hosts/sdl/key_map.h"
#include "hosts/sdl/letterbox.h"
#include "charset/builtin_charset.h"
#include "hosts/picture/display_image.h"
#include "pc/program_exit.h"
#include "shell/program.h"

namespace hosts {

namespace {

// Set by the SIGINT handler, turned into a latched Ctrl+Break by the event loop: a
// signal handler may not touch the keyboard queue or SDL.
std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) { gInterrupted.store(true); }

// Set by SIGTERM and SIGHUP: the program ends at its next wait or poll with the status of
// Ctrl+Break, also where a latched break would wait for a key (the glyph editor). No
// file is being written then: writes run to completion between two waits.
std::atomic<bool> gTerminated{false};
extern "C" void onTerminate(int) { gTerminated.store(true); }

// The longest sleep of a blocking key read before it looks at the SIGINT flag again.
constexpr int kWaitSliceMs = 100;
// A poll sleeps up to this long in the event wait, which any event cuts short: the
// pointer is still followed at once, and an idle polling screen (the glyph editor)
// makes about a hundred passes a second instead of thousands. (At 1 ms the passes
// alone cost some 4% of a core under Xvfb.)
constexpr int kPollWaitMs = 10;

constexpr int kTextPixels = hosts::kTextImageWidth * hosts::kTextImageHeight;

void writeStderr(std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fflush(stderr);
}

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
    case SDLK_ESCAPE: return Key::kEscape;
    case SDLK_RETURN:
    case SDLK_RETURN2: return Key::kEnter;
    case SDLK_KP_ENTER: return Key::kPadEnter;
    case SDLK_BACKSPACE: return Key::kBackspace;
    case SDLK_TAB: return Key::kTab;
    case SDLK_UP: return Key::kUp;
    case SDLK_DOWN: return Key::kDown;
    case SDLK_LEFT: return Key::kLeft;
    case SDLK_RIGHT: return Key::kRight;
    case SDLK_HOME: return Key::kHome;
    case SDLK_END: return Key::kEnd;
    case SDLK_PAGEUP: return Key::kPageUp;
    case SDLK_PAGEDOWN: return Key::kPageDown;
    case SDLK_INSERT: return Key::kInsert;
    case SDLK_DELETE: return Key::kDelete;
    case SDLK_KP_0: return Key::kPad0;
    case SDLK_KP_PERIOD: return Key::kPadPeriod;
    default: return Key::kOther;
  }
}

std::string windowMessage(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

SdlHost::SdlHost(std::string title)
    : title_(std::move(title)),
      machine_(files_, *this, charset::builtinCharset(), [](std::string_view s) {
                  std::fwrite(s.data(), 1, s.size(), stdout);
                  std::fflush(stdout);
                }) {
  machine_.console.setMirror(writeStderr);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = onTerminate;
  for (int signal : {SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);  // nohup stays in force
  }
}

SdlHost::~SdlHost() {
  if (pictureTexture_) SDL_DestroyTexture(pictureTexture_);
  if (textTexture_) SDL_DestroyTexture(textTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

int SdlHost::run(const std::vector<std::string>& args) {
  const int status = shell::runProgram(machine_, args);
  // Show the program's last screen (text mode after Escape) before the window goes.
  presentIfNeeded();
  return status;
}

bool SdlHost::ensureWindow() {
  if (window_) return true;
  if (machine_.video.mode() != pc::kGraphicsMode) return false;
  openWindow();
  return true;
}

void SdlHost::openWindow() {
  // Ctrl+C is ours (a break), not SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // A click that focuses the window also reaches the program.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowError{windowMessage("cannot start SDL video")};
  sdlStarted_ = true;
  // Without a display SDL falls back to drivers that show nothing; a window nobody can
  // see would leave the program waiting for keys that never come. Asked for by name
  // (SDL_VIDEODRIVER), they are let be.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    throw WindowError{"no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)"};
  }

  // The default scale, or less where the desktop is too small for it.
  int scale = kDefaultScale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(scale, wholeScale(usable.w, usable.h, aspect_)));
  }
  const Rect size = naturalSize(scale, aspect_);
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_RESIZABLE);
  if (!window_) throw WindowError{windowMessage("cannot open the window")};
  SDL_SetWindowMinimumSize(window_, pc::kPictureWidth, pc::kPictureHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) throw WindowError{windowMessage("cannot draw in the window")};
  pictureTexture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                        pc::kPictureWidth, pc::kPictureHeight);
  textTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   hosts::kTextImageWidth, hosts::kTextImageHeight);
  if (!pictureTexture_ || !textTexture_)
    throw WindowError{windowMessage("cannot make the picture")};
  SDL_StartTextInput();
  dirty_ = true;
}

bool SdlHost::displayChanged() {
  const int mode = machine_.video.mode();
  bool changed = dirty_ || mode != shown_.mode;
  if (mode == pc::kGraphicsMode) {
    // A frame the program presented again unchanged (a painting loop does) costs no redraw.
    if (machine_.video.framesPresented() != shown_.frames) {
      shown_.frames = machine_.video.framesPresented();
      auto picture = machine_.video.memory13();
      changed = changed || !std::equal(picture.begin(), picture.end(), shown_.picture.begin(),
                                       shown_.picture.end());
    }
    changed = changed || machine_.video.palette() != shown_.palette;
    const bool cursor = machine_.mouse.cursorVisible();
    const pc::MouseState at = machine_.mouse.state();
    changed = changed || cursor != shown_.cursor ||
              (cursor && (at.x != shown_.cursorX || at.y != shown_.cursorY));
  } else {
    changed = changed || machine_.video.textScreen() != shown_.text;
  }
  return changed;
}

void SdlHost::presentIfNeeded() {
  if (!window_ || !displayChanged()) return;
  const bool graphics = machine_.video.mode() == pc::kGraphicsMode;
  shown_.mode = machine_.video.mode();
  SDL_Texture* texture = graphics ? pictureTexture_ : textTexture_;
  int width = pc::kPictureWidth;
  if (graphics) {
    pixels_.resize(pc::kPictureBytes);
    hosts::composeDisplay(machine_.video, machine_.mouse, std::span<uint32_t, pc::kPictureBytes>(pixels_));
    auto picture = machine_.video.memory13();
    shown_.picture.assign(picture.begin(), picture.end());
    shown_.palette = machine_.video.palette();
    shown_.cursor = machine_.mouse.cursorVisible();
    shown_.cursorX = machine_.mouse.state().x;
    shown_.cursorY = machine_.mouse.state().y;
  } else {
    pixels_.resize(kTextPixels);
    hosts::composeTextScreen(machine_.video, std::span<uint32_t, kTextPixels>(pixels_));
    shown_.text = machine_.video.textScreen();
    width = hosts::kTextImageWidth;
  }
  SDL_UpdateTexture(texture, nullptr, pixels_.data(), width * static_cast<int>(sizeof(uint32_t)));

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // The text screen fills the same area of the monitor as the picture does.
  const Rect r = pictureRect(std::max(1, outW), std::max(1, outH), aspect_);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  dirty_ = false;
}

bool SdlHost::takeBreakSignal() {
  if (gTerminated.load()) throw pc::ProgramExit{pc::kBreakExitStatus};
  if (!gInterrupted.exchange(false)) return false;
  machine_.keyboard.pressBreak();
  return true;
}

void SdlHost::waitForInput() {
  for (;;) {
    if (!ensureWindow()) {
      // Still in text mode with no window: only the terminal's Ctrl+C can come.
      SDL_Delay(kWaitSliceMs);
      if (takeBreakSignal()) return;
      continue;
    }
    presentIfNeeded();
    if (takeEvents(kWaitSliceMs)) return;
  }
}

void SdlHost::poll() {
  if (!ensureWindow()) {
    takeBreakSignal();
    return;
  }
  presentIfNeeded();
  // Bytes still queued (the second byte of an extended key) are read at once.
  takeEvents(machine_.keyboard.queued() > 0 ? 0 : kPollWaitMs);
}

bool SdlHost::takeEvents(int waitMs) {
  bool changed = takeBreakSignal();
  SDL_Event e;
  bool got = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) == 1 : SDL_PollEvent(&e) == 1;
  while (got) {
    bool buttonsChanged = false;
    changed = handle(e, buttonsChanged) || changed;
    // The rest waits for the next call, after the program has seen this button state.
    if (buttonsChanged) break;
    got = SDL_PollEvent(&e) == 1;
  }
  return takeBreakSignal() || changed;
}

bool SdlHost::handle(const SDL_Event& e, bool& buttonsChanged) {
  switch (e.type) {
    case SDL_QUIT: throw pc::ProgramExit{0};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw pc::ProgramExit{0};
        case SDL_WINDOWEVENT_LEAVE:
          if (!osCursorShown_) SDL_ShowCursor(SDL_ENABLE);
          osCursorShown_ = true;
          return false;
        default:
          dirty_ = true;  // exposed, resized, restored: draw again
          return false;
      }
    case SDL_RENDER_TARGETS_RESET:
      dirty_ = true;  // the picture is uploaded again with the next present
      return false;
    case SDL_KEYDOWN: return handleKey(e.key);
    case SDL_TEXTINPUT: {
      // Ctrl+letter is a control byte from its key press; a text event some systems
      // send beside it is not a second key. AltGr (Ctrl+Alt on some systems) types text.
      const SDL_Keymod mod = SDL_GetModState();
      if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) return false;
      const std::vector<uint8_t> bytes = textBytes(e.text.text);
      for (uint8_t b : bytes) machine_.keyboard.pushByte(b);
      return !bytes.empty();
    }
    case SDL_MOUSEMOTION: return movePointer(e.motion.x, e.motion.y, buttons_, buttonsChanged);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? pc::kLeftButton
                     : e.button.button == SDL_BUTTON_RIGHT ? pc::kRightButton
                                                           : 0;
      uint16_t buttons = e.type == SDL_MOUSEBUTTONDOWN ? static_cast<uint16_t>(buttons_ | bit)
                                                       : static_cast<uint16_t>(buttons_ & ~bit);
      return movePointer(e.button.x, e.button.y, buttons, buttonsChanged);
    }
    default: return false;
  }
}

bool SdlHost::handleKey(const SDL_KeyboardEvent& key) {
  KeyPress press;
  press.key = keyOf(key.keysym);
  if (press.key == Key::kLetter) press.letter = static_cast<char>(key.keysym.sym);
  const uint16_t mod = key.keysym.mod;
  press.shift = (mod & KMOD_SHIFT) != 0;
  press.ctrl = (mod & KMOD_CTRL) != 0;
  press.alt = (mod & KMOD_ALT) != 0;
  press.numLock = (mod & KMOD_NUM) != 0;
  press.repeat = key.repeat != 0;
  const KeyAction action = mapKey(press);
  switch (action.kind) {
    case KeyAction::Kind::kNone: return false;
    case KeyAction::Kind::kByte: machine_.keyboard.pushByte(action.code); return true;
    case KeyAction::Kind::kExtended: machine_.keyboard.pushExtended(action.code); return true;
    case KeyAction::Kind::kBreak: machine_.keyboard.pressBreak(); return true;
    case KeyAction::Kind::kToggleFullscreen: toggleFullscreen(); return false;
    case KeyAction::Kind::kScreenshot: saveScreenshot(); return false;
    case KeyAction::Kind::kToggleAspect: toggleAspect(); return false;
  }
  return false;
}

bool SdlHost::movePointer(int wx, int wy, uint16_t buttons, bool& buttonsChanged) {
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  const DriverPoint p =
      toDriver(pictureRect(std::max(1, winW), std::max(1, winH), aspect_), wx, wy);
  // Over the picture only the driver's cursor is seen, and only when the program shows it.
  if (p.inside == osCursorShown_) {
    SDL_ShowCursor(p.inside ? SDL_DISABLE : SDL_ENABLE);
    osCursorShown_ = !p.inside;
  }
  buttonsChanged = buttons != buttons_;
  const bool changed = !havePointer_ || buttonsChanged || p.x != pointerX_ || p.y != pointerY_;
  havePointer_ = true;
  pointerX_ = p.x;
  pointerY_ = p.y;
  buttons_ = buttons;
  if (changed) machine_.mouse.setState(pointerX_, pointerY_, buttons_);
  return changed;
}

void SdlHost::toggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

void SdlHost::toggleAspect() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  const int scale = wholeScale(winW, winH, aspect_);
  aspect_ = !aspect_;
  // A window at a whole scale keeps it, in the new shape, rather than gain black bars.
  if (!(flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) && scale >= 1) {
    const Rect size = naturalSize(scale, aspect_);
    SDL_SetWindowSize(window_, size.w, size.h);
  }
  dirty_ = true;
}

void SdlHost::saveScreenshot() {
  std::string name;
  for (int n = 0; n < 1000 && name.empty(); ++n) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "fontblock-%03d.png", n);
    std::error_code ec;
    if (!std::filesystem::exists(candidate, ec)) name = candidate;
  }
  if (name.empty()) {
    writeStderr(
        "fontblock: no free screenshot name (fontblock-000.png to fontblock-999.png exist)\n");
    return;
  }
  std::string why;
  if (machine_.video.mode() == pc::kGraphicsMode) {
    std::vector<uint32_t> picture(pc::kPictureBytes);
    hosts::composePicture(machine_.video, std::span<uint32_t, pc::kPictureBytes>(picture));
    why = image::writePng(name, pc::kPictureWidth, pc::kPictureHeight, picture);
  } else {
    std::vector<uint32_t> text(kTextPixels);
    hosts::composeTextScreen(machine_.video, std::span<uint32_t, kTextPixels>(text));
    why = image::writePng(name, hosts::kTextImageWidth, hosts::kTextImageHeight, text);
  }
  writeStderr(why.empty() ? "fontblock: screenshot " + name + "\n"
                          : "fontblock: screenshot " + name + " not saved: " + why + "\n");
}

}  // namespace hosts
