// The mouse driver of interrupt 0x33, functions 0 to 3, in the driver's own units: in
// mode 0x13 (as in the text modes) x runs 0 to 639, two steps per pixel column, and y
// 0 to 199. The driver keeps the cursor's nesting level (hide lowers it, show raises it
// but never above 0, the cursor shows only at 0); it draws its cursor over the picture
// when presented (hosts/picture/display_image.h), never into video memory.
//
// The host moves the pointer and presses its buttons (setState), as a user moves a
// physical mouse; the program calls the functions. The driver cannot move a pointer the
// host has placed: its reset centres the pointer only while no host has given one, so a
// host gives its pointer when it changes and never needs to give it again.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr uint16_t kMouseMaxX = 639;
inline constexpr uint16_t kMouseMaxY = 199;
inline constexpr uint16_t kMouseInstalled = 0xFFFF;  // function 0's status with a driver
inline constexpr uint16_t kLeftButton = 1;
inline constexpr uint16_t kRightButton = 2;

// Function 3's answer: button-state word (bit 0 left, bit 1 right, 1 = held) and position.
struct MouseState {
  uint16_t buttons;
  uint16_t x;
  uint16_t y;
};

class MouseDriver {
 public:
  // `installed` false stands for a PC without a driver: reset answers 0, show and hide
  // change nothing, and query reports no button held.
  explicit MouseDriver(bool installed = true) : installed_(installed) {}

  // Function 0: cursor hidden (level -1); the pointer stays where the host put it, or
  // goes to the centre (320, 100) when the host has never given one; held buttons stay
  // held. Returns kMouseInstalled, or 0 without a driver.
  uint16_t reset();
  // Function 1: raises the nesting level, not above 0.
  void show();
  // Function 2: lowers the nesting level.
  void hide();
  // Function 3: buttons and position as they are at this moment.
  MouseState query();

  // Host side: the pointer is at (x, y), clamped to 0..639 and 0..199, with `buttons`
  // held (masked to the left and right bits). It stays so, across a reset too, until
  // the host gives the next state.
  void setState(int x, int y, uint16_t buttons);

  bool cursorVisible() const { return installed_ && level_ == 0; }
  int level() const { return level_; }
  // The pointer as it is, without counting a call.
  MouseState state() const { return state_; }
  // How often function 0 to 3 was called.
  int callCount(int function) const;

 private:
  bool installed_;
  int level_ = -1;
  MouseState state_{0, 320, 100};
  bool hostPlaced_ = false;  // setState has given the pointer's position
  std::array<int, 4> calls_{};
};

}  // namespace pc
