// The mouse, as the screens use it: seven operations, each exactly one call of the
// mouse driver, with the driver's units passed on unchanged (x 0..639, two steps per
// pixel column in mode 0x13; y 0..199). The button queries report whether the button
// is held at the moment of the call. None caches anything.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace display {

// Driver function 0. The cursor is hidden afterwards. Returns the driver-present flag
// (true when the reset status says a driver is installed); nothing needs it.
bool mouseReset(pc::Machine& pc);
// Driver function 1: one level nearer to visible.
void mouseShow(pc::Machine& pc);
// Driver function 2: one level further from visible.
void mouseHide(pc::Machine& pc);
// Driver function 3 each: bit 0 / bit 1 of the button word, the x / y position.
bool mouseLeftDown(pc::Machine& pc);
bool mouseRightDown(pc::Machine& pc);
uint16_t mouseX(pc::Machine& pc);
uint16_t mouseY(pc::Machine& pc);

}  // namespace display
