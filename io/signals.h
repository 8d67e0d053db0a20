// SIGINT, SIGTERM and SIGHUP: the host's stand-ins for Ctrl+Break. A signal must never
// leave a half-written temporary file behind, so the disk layer (PosixFileSystem)
// registers each named temporary file here from its creation until it is renamed or
// removed, and a handler deletes what is registered before the process ends. (An
// unnamed temporary needs none of this: it goes with the process.)
//
// fontblock-tool calls endOnInterruptSignals at start; a host that turns the signals
// into a latched Ctrl+Break instead installs its own handler and, if that handler ends
// the process itself, calls removeTemporaryFiles first.
#pragma once

#include <string>

namespace io {

// Installs a handler for SIGINT, SIGTERM and SIGHUP that removes the registered
// temporary files and ends the process at once with `exitStatus` (the caller's: the
// tool's is that of Ctrl+Break). A signal that is ignored when it is called (as nohup
// leaves SIGHUP) stays ignored.
void endOnInterruptSignals(int exitStatus);

// Deletes every registered temporary file. Async-signal-safe: a signal handler may call it.
void removeTemporaryFiles();

// Registry of the disk layer's temporary files. Both return false when the name does
// not fit the registry (more than a few at once, or a path longer than 4095 bytes).
// Callers hold a SignalBlock around the step that creates, renames or removes the file,
// so that a handler never sees the registry and the disk disagree.
bool registerTemporaryFile(const std::string& name);
void unregisterTemporaryFile(const std::string& name);

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime; a signal that arrives meanwhile
// is delivered when it ends.
class SignalBlock {
 public:
  SignalBlock();
  ~SignalBlock();
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  unsigned char saved_[128];  // the previous signal mask (a sigset_t)
};

}  // namespace io
