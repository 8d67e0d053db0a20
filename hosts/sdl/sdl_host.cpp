#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <string_view>

#include "charset/builtin_charset.h"
#include "hosts/sdl/break_signals.h"
#include "shell/program.h"

namespace hosts {

namespace {

// The longest sleep of a blocking key read before it looks at the signals again.
constexpr int kWaitSliceMs = 100;
// A poll sleeps up to this long in the event wait, which any event cuts short: the
// pointer is still followed at once, and an idle polling screen (the glyph editor)
// makes some twenty passes a second instead of thousands. Nothing on the program's
// screens changes by itself, and a poll without a button held presents before it
// sleeps, so the window is never behind; the sleep bounds how late a signal from the
// terminal is seen. (At 1 ms the passes alone cost some 4% of a core under Xvfb, at
// 10 ms 0.75%.)
constexpr int kPollWaitMs = 50;
// While a button is held the program is handed a stroke a position a pass (event_pump.h)
// and the window is drawn at most this often: a pass that drew every position would
// fall behind a fast pointer. A poll then sleeps no longer than this, so that what a
// pass painted after the last drawing is shown soon.
constexpr Uint32 kStrokeFrameMs = 10;

void writeTo(std::FILE* stream, std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), stream);
  std::fflush(stream);
}

}  // namespace

SdlHost::SdlHost(std::string title, std::string screenshotDirectory)
    : files_(disk_, [](std::string_view s) { writeTo(stderr, s); }),
      machine_(files_, *this, charset::builtinCharset(),
               [](std::string_view s) { writeTo(stdout, s); }),
      window_(std::move(title), std::move(screenshotDirectory), machine_),
      events_(window_),
      pump_(machine_.keyboard, machine_.mouse) {
  machine_.console.setMirror([](std::string_view s) { writeTo(stderr, s); });
  installBreakSignals();
}

int SdlHost::run(const std::vector<std::string>& args) {
  const int status = shell::runProgram(machine_, args);
  // Show the program's last screen (text mode after Escape) before the window goes.
  window_.presentIfNeeded();
  return status;
}

bool SdlHost::ensureWindow() {
  if (window_.isOpen()) return true;
  if (machine_.video.mode() != pc::kGraphicsMode) return false;
  window_.open();
  return true;
}

bool SdlHost::takeInput(int waitMs) {
  bool reached = takeBreakSignals(machine_.keyboard);
  reached = pump_.take(events_, waitMs) || reached;
  return takeBreakSignals(machine_.keyboard) || reached;
}

void SdlHost::waitForInput() {
  for (;;) {
    if (!ensureWindow()) {
      // Still in text mode with no window: only the terminal's Ctrl+C can come.
      SDL_Delay(kWaitSliceMs);
      if (takeBreakSignals(machine_.keyboard)) return;
      continue;
    }
    window_.presentIfNeeded();
    if (takeInput(kWaitSliceMs)) return;
  }
}

void SdlHost::poll() {
  if (!ensureWindow()) {
    takeBreakSignals(machine_.keyboard);
    return;
  }
  const Uint32 now = SDL_GetTicks();
  if (pump_.pointer().buttons == 0 || now - lastPollPresentMs_ >= kStrokeFrameMs) {
    window_.presentIfNeeded();
    lastPollPresentMs_ = now;
  }
  // Bytes still queued (the second byte of an extended key) and the rest of a stroke
  // are taken at once.
  if (machine_.keyboard.queued() > 0 || pump_.stepping()) {
    takeInput(0);
  } else {
    takeInput(pump_.pointer().buttons != 0 ? static_cast<int>(kStrokeFrameMs) : kPollWaitMs);
  }
}

}  // namespace hosts
