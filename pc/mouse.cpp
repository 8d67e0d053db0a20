/*
 * Keeps the pointer state, the cursor's nesting level and a call count per function. The program's
 * four functions count themselves even without a driver; setState counts nothing, and its
 * hostPlaced_ flag stops later resets from centring the pointer.
 */
#include "pc/mouse.h"

#include <algorithm>

namespace pc {

uint16_t MouseDriver::reset() {
  ++calls_[0];
  if (!installed_) return 0;
  level_ = -1;
  if (!hostPlaced_) {
    state_.x = 320;
    state_.y = 100;
  }
  return kMouseInstalled;
}

void MouseDriver::show() {
  ++calls_[1];
  if (installed_ && level_ < 0) ++level_;
}

void MouseDriver::hide() {
  ++calls_[2];
  if (installed_) --level_;
}

MouseState MouseDriver::query() {
  ++calls_[3];
  if (!installed_) return {0, 0, 0};
  return state_;
}

void MouseDriver::setState(int x, int y, uint16_t buttons) {
  state_.x = static_cast<uint16_t>(std::clamp(x, 0, int{kMouseMaxX}));
  state_.y = static_cast<uint16_t>(std::clamp(y, 0, int{kMouseMaxY}));
  state_.buttons = buttons & (kLeftButton | kRightButton);
  hostPlaced_ = true;
}

int MouseDriver::callCount(int function) const {
  // Guards the index: calls_ has entries for functions 0 to 3 only.
  if (function < 0 || function > 3) return 0;
  return calls_[static_cast<size_t>(function)];
}

}  // namespace pc
