#include "pc/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/test_shapes.h"

namespace pc {
namespace {

TEST(MouseDriver, ResetHidesAndCentresButKeepsButtonsHeld) {
  MouseDriver mouse;
  mouse.setState(10, 10, kLeftButton | kRightButton);
  mouse.show();
  ASSERT_TRUE(mouse.cursorVisible());
  EXPECT_EQ(mouse.reset(), kMouseInstalled);
  EXPECT_FALSE(mouse.cursorVisible());
  EXPECT_EQ(mouse.level(), -1);
  MouseState s = mouse.query();
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 100);
  EXPECT_EQ(s.buttons, kLeftButton | kRightButton);
  EXPECT_EQ(mouse.callCount(0), 1);
  EXPECT_EQ(mouse.callCount(1), 1);
  EXPECT_EQ(mouse.callCount(3), 1);
}

TEST(MouseDriver, ShowNeverRaisesTheLevelAboveVisible) {
  MouseDriver mouse;
  mouse.reset();
  mouse.show();
  mouse.show();
  EXPECT_TRUE(mouse.cursorVisible());
  mouse.hide();  // one hide undoes both shows
  EXPECT_FALSE(mouse.cursorVisible());
  mouse.hide();
  mouse.show();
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
  EXPECT_EQ(mouse.query().buttons, 0);
}

}  // namespace
}  // namespace pc
