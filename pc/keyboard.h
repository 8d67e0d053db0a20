// The keyboard as the program reads it: a queue of key bytes in which an extended key
// (function keys, arrows, Home, End, Page Up, Page Down, Insert) is a 0 byte followed by
// its scan code, and a Ctrl+Break latch.
//
// Hosts push bytes; the program calls read and keyWaiting, which are its yield points
// to the host (pc/host.h): a read with nothing queued waits in Host::waitForInput, and
// every keyWaiting calls Host::poll once.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/console.h"
#include "pc/host.h"

namespace pc {

class Keyboard {
 public:
  // `console` receives the echo of a break; `host` is yielded to as described above.
  Keyboard(Console& console, Host& host) : console_(console), host_(host) {}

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
  Host& host_;
  std::deque<uint8_t> queue_;
  bool breakLatched_ = false;
};

}  // namespace pc
