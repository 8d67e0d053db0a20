// The keyboard as the program reads it: a queue of key bytes in which an extended key
// (function keys, arrows, Home, End, Page Up, Page Down, Insert) is a 0 byte followed by
// its scan code, and a Ctrl+Break latch.
//
// Hosts push bytes and implement InputSource so that a blocking read can wait for
// them; the program calls read and keyWaiting. A host that must end the program while
// it waits (its window was closed, its script ran out) throws ProgramExit, or an
// exception of its own, from waitForInput or poll.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/console.h"

namespace pc {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Blocks until the host has pushed something (a key, a break, a mouse change) or has
  // nothing more to give; the keyboard calls it again while its queue stays empty.
  virtual void waitForInput() = 0;
  // Takes in whatever input has arrived, without waiting.
  virtual void poll() = 0;
};

class Keyboard {
 public:
  // `console` receives the echo of a break; `input` is asked for input when reads wait.
  Keyboard(Console& console, InputSource& input) : console_(console), input_(input) {}

  // Host side.
  void pushByte(uint8_t byte) { queue_.push_back(byte); }
  // Queues 0, then `scanCode`.
  void pushExtended(uint8_t scanCode);
  // Latches Ctrl+Break; the next read acts on it.
  void pressBreak() { breakLatched_ = true; }

  // The next key byte, waiting for one while the queue is empty. After a break: the
  // queued bytes are discarded, "^C" and "\r\n" go to the console, and ProgramExit with
  // status 255 is thrown.
  uint8_t read();
  // Polls the host once and tells whether a byte is queued; never waits, ignores a
  // latched break.
  bool keyWaiting();

  size_t queued() const { return queue_.size(); }
  bool breakLatched() const { return breakLatched_; }

 private:
  Console& console_;
  InputSource& input_;
  std::deque<uint8_t> queue_;
  bool breakLatched_ = false;
};

}  // namespace pc
