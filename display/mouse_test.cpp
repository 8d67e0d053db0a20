/*
 * Checks the mouse operations against an in-memory driver that counts its calls by function number
 * and whose position and buttons the tests set directly. The last test builds its own machine
 * around a driver that reports itself absent.
 */
#include "display/mouse.h"

#include <gtest/gtest.h>

#include <functional>

#include "testkit/memory_machine.h"
#include "testkit/test_shapes.h"

namespace display {
namespace {

class MouseCalls : public ::testing::Test {
 protected:
  std::array<uint8_t, 4096> shapes_ = testkit::testShapes();
  testkit::MemoryMachine pc_{shapes_};
  // Must stay below pc_, which has to be constructed before its machine can be bound.
  pc::Machine& p_ = pc_.machine();
};

TEST_F(MouseCalls, EachOperationIsExactlyOneDriverCall) {
  struct Case {
    const char* name;
    std::function<void(pc::Machine&)> call;
    int function;
  } cases[] = {
      {"mouseReset", [](pc::Machine& p) { mouseReset(p); }, 0},
      {"mouseShow", [](pc::Machine& p) { mouseShow(p); }, 1},
      {"mouseHide", [](pc::Machine& p) { mouseHide(p); }, 2},
      {"mouseLeftDown", [](pc::Machine& p) { mouseLeftDown(p); }, 3},
      {"mouseRightDown", [](pc::Machine& p) { mouseRightDown(p); }, 3},
      {"mouseX", [](pc::Machine& p) { mouseX(p); }, 3},
      {"mouseY", [](pc::Machine& p) { mouseY(p); }, 3},
  };
  for (const Case& c : cases) {
    int before[4], after[4];
    // Counts add up over the cases, so each call is judged by the difference: mouseX must add 1 to
    // function 3 and 0 to the other three.
    for (int f = 0; f < 4; ++f) before[f] = pc_.mouse.callCount(f);
    c.call(p_);
    for (int f = 0; f < 4; ++f) after[f] = pc_.mouse.callCount(f);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(after[f] - before[f], f == c.function ? 1 : 0) << c.name;
  }
}

// The cursor is shown first so that reset has something to hide. Reset also puts the position at
// the middle, 320 and 100.
TEST_F(MouseCalls, ResetHidesTheCursorAndReportsTheDriver) {
  mouseShow(p_);
  ASSERT_TRUE(pc_.mouse.cursorVisible());
  EXPECT_TRUE(mouseReset(p_));
  EXPECT_FALSE(pc_.mouse.cursorVisible());
  EXPECT_EQ(mouseX(p_), 320);
  EXPECT_EQ(mouseY(p_), 100);
}

TEST_F(MouseCalls, ButtonsAreReadAsHeldAtTheMomentOfTheCall) {
  struct Case {
    uint16_t buttons;
    bool left, right;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    pc_.mouse.setState(100, 50, c.buttons);
    EXPECT_EQ(mouseLeftDown(p_), c.left) << c.buttons;
    EXPECT_EQ(mouseRightDown(p_), c.right) << c.buttons;
  }
}

// The driver limits 10000 to 639 and 199. Halving 639 in integers gives 319, the last pixel
// column.
TEST_F(MouseCalls, RightEdgeIsTheDriversLargestValue) {
  pc_.mouse.setState(10000, 10000, 0);
  EXPECT_EQ(mouseX(p_), 639);
  EXPECT_EQ(mouseX(p_) / 2, 319);
  EXPECT_EQ(mouseY(p_), 199);
}

TEST(MouseWithoutDriver, ShowHasNoEffectAndNoButtonIsDown) {
  auto shapes = testkit::testShapes();
  testkit::MemoryFileSystem files;
  struct NoInput : pc::Host {
    void waitForInput() override {}
    void poll() override {}
  } host;
  pc::Machine p(files, host, shapes, {});
  p.mouse = pc::MouseDriver(false);
  pc::MouseDriver& mouse = p.mouse;
  EXPECT_FALSE(mouseReset(p));
  mouseShow(p);
  EXPECT_FALSE(mouse.cursorVisible());
  // Both buttons are set as held, yet an absent driver must report neither.
  mouse.setState(5, 5, 3);
  EXPECT_FALSE(mouseLeftDown(p));
  EXPECT_FALSE(mouseRightDown(p));
}

}  // namespace
}  // namespace display
