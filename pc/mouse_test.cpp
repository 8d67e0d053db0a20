/*
 * Checks the driver from both sides: the host places the pointer with setState, the program side
 * calls reset, show, hide and query. Each case starts with a fresh driver, since the level, the
 * call counts and the mark of a host-given pointer outlive a reset.
 */
#include "pc/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/test_shapes.h"

namespace pc {
namespace {

// The driver centres its own pointer; one the host has placed (a physical pointer)
// stays where it is, with its buttons held.
TEST(MouseDriver, ResetHidesAndCentresOnlyAPointerNoHostGave) {
  struct Case {
    const char* name;
    bool hostGivesPointer;
    MouseState expected;
  } cases[] = {
      {"no pointer from the host", false, {0, 320, 100}},
      {"the host's pointer", true, {kLeftButton | kRightButton, 10, 10}},
  };
  for (const Case& c : cases) {
    MouseDriver mouse;
    if (c.hostGivesPointer) mouse.setState(10, 10, kLeftButton | kRightButton);
    // A new driver starts at level -1, so one show makes the cursor visible and the reset below
    // has something to hide.
    mouse.show();
    ASSERT_TRUE(mouse.cursorVisible()) << c.name;
    EXPECT_EQ(mouse.reset(), kMouseInstalled) << c.name;
    EXPECT_FALSE(mouse.cursorVisible()) << c.name;
    EXPECT_EQ(mouse.level(), -1) << c.name;
    MouseState s = mouse.query();
    EXPECT_EQ(s.x, c.expected.x) << c.name;
    EXPECT_EQ(s.y, c.expected.y) << c.name;
    EXPECT_EQ(s.buttons, c.expected.buttons) << c.name;
    // The counts take in only the program's calls: setState, level and cursorVisible add nothing.
    EXPECT_EQ(mouse.callCount(0), 1) << c.name;
    EXPECT_EQ(mouse.callCount(1), 1) << c.name;
    EXPECT_EQ(mouse.callCount(3), 1) << c.name;
  }
}

TEST(MouseDriver, ShowNeverRaisesTheLevelAboveVisible) {
  MouseDriver mouse;
  mouse.reset();
  mouse.show();
  mouse.show();
  EXPECT_TRUE(mouse.cursorVisible());
  // The second show left the level at 0, so this hide takes it to -1.
  mouse.hide();  // one hide undoes both shows
  EXPECT_FALSE(mouse.cursorVisible());
  mouse.hide();
  mouse.show();
  // Two hides reached -2 and one show gives -1, still hidden; the next show reaches 0.
  EXPECT_FALSE(mouse.cursorVisible());  // hides nest
  mouse.show();
  EXPECT_TRUE(mouse.cursorVisible());
}

TEST(MouseDriver, HostStateIsClampedToTheDriverRange) {
  struct Case {
    int x, y;
    uint16_t buttons;
    MouseState expected;
  } cases[] = {
      {-5, -1, 0, {0, 0, 0}},
      {700, 250, 0xFF, {3, 639, 199}},
      {639, 199, kRightButton, {2, 639, 199}},
      {1, 2, kLeftButton, {1, 1, 2}},
  };
  // In the second case 700 and 250 are cut to 639 and 199, and of 0xFF only bits 0 and 1 stay,
  // giving 3.
  for (const Case& c : cases) {
    MouseDriver mouse;
    mouse.setState(c.x, c.y, c.buttons);
    MouseState s = mouse.query();
    EXPECT_EQ(s.buttons, c.expected.buttons) << c.x << "," << c.y;
    EXPECT_EQ(s.x, c.expected.x) << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.expected.y) << c.x << "," << c.y;
  }
}

TEST(MouseDriver, WithoutADriverNothingShowsAndNoButtonIsHeld) {
  MouseDriver mouse(false);
  EXPECT_EQ(mouse.reset(), 0);
  mouse.show();
  EXPECT_FALSE(mouse.cursorVisible());
  mouse.setState(100, 100, kLeftButton | kRightButton);
  // setState still stores the buttons, but query answers zeros when no driver is installed.
  EXPECT_EQ(mouse.query().buttons, 0);
}

}  // namespace
}  // namespace pc
