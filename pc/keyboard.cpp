#include "pc/keyboard.h"

#include "pc/program_exit.h"

namespace pc {

void Keyboard::pushExtended(uint8_t scanCode) {
  queue_.push_back(0);
  queue_.push_back(scanCode);
}

uint8_t Keyboard::read() {
  while (queue_.empty() && !breakLatched_) host_.waitForInput();
  if (breakLatched_) {
    // As DOS does on a break during a character read: flush the type-ahead, echo it,
    // end the program.
    breakLatched_ = false;
    queue_.clear();
    console_.write("^C\r\n");
    throw ProgramExit{kBreakExitStatus};
  }
  uint8_t byte = queue_.front();
  queue_.pop_front();
  return byte;
}

bool Keyboard::keyWaiting() {
  host_.poll();
  return !queue_.empty();
}

}  // namespace pc
