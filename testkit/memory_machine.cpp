/*
 * Plays a script of steps against the program under test. The machine calls back into waitForInput
 * and poll, which run the next step or, once the script is spent, throw ScriptEnded for run to
 * turn into a status.
 */
#include "testkit/memory_machine.h"

#include <vector>

#include "pc/program_exit.h"

using pc::ProgramExit;

namespace testkit {

MemoryMachine::MemoryMachine(CharShapes shapes, uint8_t initialMode)
    : machine_(
          files, *this, shapes, [this](std::string_view text) { standardOutput_.append(text); },
          initialMode) {}

void MemoryMachine::addKeys(std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> copy(bytes);
  addStep([this, copy] {
    for (uint8_t b : copy) keyboard.pushByte(b);
  });
}

int MemoryMachine::run(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const ScriptEnded&) {
    return kScriptEnded;
  }
  return 0;
}

void MemoryMachine::runNextStep() {
  // Taken off the queue before it runs, so a step that throws is not repeated and a step may add
  // others.
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  idlePolls_ = 0;
  step();
}

void MemoryMachine::waitForInput() {
  if (steps_.empty()) throw ScriptEnded{};
  runNextStep();
}

void MemoryMachine::poll() {
  if (keyboard.queued() > 0) {
    idlePolls_ = 0;
    return;
  }
  if (!steps_.empty()) {
    runNextStep();
  } else if (++idlePolls_ >= kIdlePollLimit) {
    throw ScriptEnded{};
  }
}

}  // namespace testkit
