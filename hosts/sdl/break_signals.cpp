#include "hosts/sdl/break_signals.h"

#include <atomic>
#include <csignal>

#include "pc/program_exit.h"

namespace hosts {

namespace {

std::atomic<bool> gInterrupted{false};
std::atomic<bool> gTerminated{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int) { gInterrupted.store(true); }
extern "C" void onTerminate(int) { gTerminated.store(true); }

}  // namespace

void installBreakSignals() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = onTerminate;
  for (int signal : {SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

bool takeBreakSignals(pc::Keyboard& keyboard) {
  if (gTerminated.exchange(false)) throw pc::ProgramExit{pc::kBreakExitStatus};
  if (!gInterrupted.exchange(false)) return false;
  keyboard.pressBreak();
  return true;
}

}  // namespace hosts
