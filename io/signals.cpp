#include "io/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace io {

namespace {

// Fixed slots, so that the handler touches no heap: a slot is in use while its flag is 1.
constexpr int kSlots = 8;
constexpr size_t kMaxPath = 4096;
char slotNames[kSlots][kMaxPath];
volatile sig_atomic_t slotInUse[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Set before the handler is installed; the handler only reads it.
volatile sig_atomic_t signalExitStatus = 1;

void onInterrupt(int) {
  removeTemporaryFiles();
  _exit(signalExitStatus);
}

sigset_t interruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

}  // namespace

void removeTemporaryFiles() {
  for (int i = 0; i < kSlots; ++i) {
    if (slotInUse[i]) unlink(slotNames[i]);
  }
}

void endOnInterruptSignals(int exitStatus) {
  signalExitStatus = exitStatus;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onInterrupt;
  // While the handler removes the files, the other two signals wait.
  action.sa_mask = interruptSet();
  for (int s : kSignals) {
    // A signal the caller set to be ignored (nohup, a background job) stays ignored.
    struct sigaction previous;
    if (sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(s, &action, nullptr);
  }
}

bool registerTemporaryFile(const std::string& name) {
  if (name.size() >= kMaxPath) return false;
  for (int i = 0; i < kSlots; ++i) {
    if (!slotInUse[i]) {
      std::memcpy(slotNames[i], name.c_str(), name.size() + 1);
      slotInUse[i] = 1;
      return true;
    }
  }
  return false;
}

void unregisterTemporaryFile(const std::string& name) {
  for (int i = 0; i < kSlots; ++i) {
    if (slotInUse[i] && name == slotNames[i]) slotInUse[i] = 0;
  }
}

static_assert(sizeof(sigset_t) <= 128, "SignalBlock keeps the mask in 128 bytes");

SignalBlock::SignalBlock() {
  sigset_t set = interruptSet();
  sigset_t old;
  sigprocmask(SIG_BLOCK, &set, &old);
  std::memcpy(saved_, &old, sizeof old);
}

SignalBlock::~SignalBlock() {
  sigset_t old;
  std::memcpy(&old, saved_, sizeof old);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace io
