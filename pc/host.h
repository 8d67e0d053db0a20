// The host as the program meets it: the two yield points at which the program, which
// runs in the host's own thread and never returns to it until it ends, hands control
// back. A host (the window, the play script, a test's in-memory PC) implements Host and
// gives it to the Machine; only the keyboard calls it.
//
// When the program calls them:
// - waitForInput: from a key read (Keyboard::read) that finds no byte queued and no
//   break latched, and again after every return while that stays so. Every screen has
//   put its picture into video memory before it reads a key, so what the machine holds
//   now is what the user is to see.
// - poll: once from every test whether a key is waiting (Keyboard::keyWaiting), whatever
//   is queued. The glyph editor makes one such test a pass of its loop, after drawing.
// Between two calls the program runs without a break, and every file operation runs to
// completion between two of them: at a yield point no file is open.
//
// At either call a host may:
// - present the picture: read video memory, the palette, the text screen and the mouse
//   driver's cursor (its level and position), which are complete and consistent then;
// - sleep, or wait on a source of its own (a window system's events);
// - give input: push key bytes (Keyboard::pushByte, pushExtended), latch Ctrl+Break
//   (Keyboard::pressBreak), move the pointer and set its buttons (MouseDriver::setState);
// - end the program: throw ProgramExit (pc/program_exit.h) with its exit status, or an
//   exception of its own, which shell::runProgram lets pass to the host.
//
// A host must:
// - from waitForInput, give something before it returns, or end the program when
//   nothing can come any more (a script that ran out); a return with nothing given is
//   followed by another call at once;
// - from poll, return soon without waiting for input: the program's pass goes on (a
//   short sleep, to keep an idle polling loop from spinning, is fine);
// - leave the program's side of the devices alone: no key read or key test, no call
//   of the mouse driver's functions (its call counts are the program's), no writes to
//   video memory, the palette or the mode;
// - give at most one change of the buttons per call if the program is to see every
//   press and release: the glyph editor reads the buttons once a pass.
#pragma once

namespace pc {

class Host {
 public:
  virtual ~Host() = default;
  // The program waits for a key: see above.
  virtual void waitForInput() = 0;
  // The program looks for a key without waiting: see above.
  virtual void poll() = 0;
};

}  // namespace pc
