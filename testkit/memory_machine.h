// A whole PC in memory for running the program in one process: a MemoryFileSystem, the
// video card, mouse driver, keyboard and console, standard output captured in a string,
// and a script of input steps that stands in for the user.
//
// Whenever the program waits for a key with none queued, or polls with none queued, the
// next step runs (a step typically pushes key bytes, moves the mouse or presses break).
// When the program waits and no step is left, or keeps polling with nothing left to
// give, it can never go on: ScriptEnded is thrown. run() turns that into kScriptEnded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "pc/machine.h"
#include "testkit/memory_file_system.h"

namespace testkit {

using pc::CharShapes;
using pc::kTextMode;

// Thrown when the program waits for input after the script's last step.
struct ScriptEnded {};

class MemoryMachine : private pc::Host {
 public:
  // Polls in a row, with nothing queued and no step left, taken as a program that waits.
  static constexpr int kIdlePollLimit = 1000;
  // run()'s result when the program was still waiting for input at the script's end.
  static constexpr int kScriptEnded = -1;

  explicit MemoryMachine(CharShapes shapes, uint8_t initialMode = kTextMode);
  MemoryMachine(const MemoryMachine&) = delete;
  MemoryMachine& operator=(const MemoryMachine&) = delete;

  MemoryFileSystem files;

 private:
  std::string standardOutput_;
  pc::Machine machine_;

 public:
  pc::Video& video = machine_.video;
  pc::MouseDriver& mouse = machine_.mouse;
  pc::Console& console = machine_.console;
  pc::Keyboard& keyboard = machine_.keyboard;

  pc::Machine& machine() { return machine_; }
  // Everything the program wrote to standard output.
  const std::string& standardOutput() const { return standardOutput_; }

  // Appends a step to the script.
  void addStep(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // Appends one step that queues `bytes`.
  void addKeys(std::initializer_list<uint8_t> bytes);
  size_t stepsLeft() const { return steps_.size(); }

  // Runs `program`; returns the status of the ProgramExit it throws, 0 when it returns,
  // or kScriptEnded when it waited for input after the last step.
  int run(const std::function<void()>& program);

 private:
  // The yield points (pc/host.h): each runs the next step as described above.
  void waitForInput() override;
  void poll() override;
  void runNextStep();

  std::deque<std::function<void()>> steps_;
  int idlePolls_ = 0;
};

}  // namespace testkit
