// The headless host: runs the real program on the in-memory PC, driven by a play
// script, writing PNG snapshots. `fontblock-tool play` uses it, and so do the tests.
//
// It is deterministic. When the program waits for a key, the next event is delivered
// at once; when it polls (the glyph editor), the next event is delivered only after a
// full pass of its loop has seen the current one. A snap is taken when the program has
// consumed every event before it and waits for input again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/script/script.h"
#include "io/files.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/video.h"

namespace hosts {

inline constexpr int kScriptUnreadable = 2;  // a line that is no event, or a read failure
inline constexpr int kScriptRanOut = 3;      // the script ended while the program waits
inline constexpr int kExpectationFailed = 4;

class ScriptHost : private pc::Host {
 public:
  using Sink = std::function<void(std::string_view)>;
  // Gives the script's next event when the program is ready for it: none at the end of
  // the script, or a failure (a bad line) that ends the run with kScriptUnreadable and
  // its text, as it is, on `err`.
  using EventSource = std::function<io::Result<std::optional<ScriptEvent>>()>;
  // `out` receives the program's standard output, `err` the console's text and the
  // host's own messages.
  ScriptHost(io::FileSystem& files, std::vector<ScriptEvent> script, Sink out, Sink err);
  // The script's events are taken from `script` one at a time, each only when it is due.
  ScriptHost(io::FileSystem& files, EventSource script, Sink out, Sink err);

  // Names the file the script is read from, which no snap may replace either (a snap of
  // that file is refused as one of the target is). Call before run.
  void setScriptFile(std::string name) { scriptName_ = std::move(name); }

  // Runs the program with `args` (args[0] its name, args[1] the target). Returns the
  // program's exit status, kScriptRanOut, or kExpectationFailed (also for a snap whose
  // file is the target or the script: it is not written).
  int run(const std::vector<std::string>& args);

  pc::Video& video() { return machine_.video; }
  pc::MouseDriver& mouse() { return machine_.mouse; }
  pc::Console& console() { return machine_.console; }
  // The program's exit status, or -1 while it has not ended.
  int programStatus() const { return programStatus_; }
  const std::vector<std::string>& snapsWritten() const { return snaps_; }

 private:
  struct Stop {
    int status;
  };
  // The program's yield points (pc/host.h), where script events are delivered.
  void waitForInput() override;
  void poll() override;
  void deliverNext();
  // The script's next event, or none at its end; a bad line stops the run.
  std::optional<ScriptEvent> nextEvent();
  void snap(const ScriptEvent& e);
  [[noreturn]] void stop(int status, const std::string& message);

  EventSource script_;
  io::FileSystem& files_;
  std::string targetName_;  // the program's target file, which no snap may replace
  std::string scriptName_;  // the script's file, if named, which no snap may replace
  int64_t lastLine_ = 0;    // the line of the last event taken
  int pollsSinceDelivery_ = 0;
  int programStatus_ = -1;
  std::vector<std::string> snaps_;
  Sink out_, err_;
  pc::Machine machine_;
};

}  // namespace hosts
