/*
 * Checks the keyboard's byte queue, its two yields to the host and the break path, using a host
 * that counts the calls. A test that needs input during a wait sets onWait, which pushes a byte or
 * latches a break from inside read. The break tests can also look at the console, where the echo
 * lands.
 */
#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <functional>

#include "pc/program_exit.h"
#include "testkit/test_shapes.h"

namespace pc {
namespace {

using testkit::testShapes;

// Counts how often the keyboard yields; runs `onWait` on every wait.
class FakeHost : public Host {
 public:
  // Counts before running onWait, so the callback sees the number of the current wait. With onWait
  // unset, a read with an empty queue and no break would loop for ever.
  void waitForInput() override {
    ++waits;
    if (onWait) onWait();
  }
  void poll() override { ++polls; }
  int waits = 0;
  int polls = 0;
  std::function<void()> onWait;
};

class KeyboardQueue : public ::testing::Test {
 protected:
  std::array<uint8_t, 4096> shapes_ = testShapes();
  Video video_{shapes_};
  Console console_{video_};
  FakeHost host_;
  Keyboard keyboard_{console_, host_};
};

TEST_F(KeyboardQueue, ExtendedKeyIsAZeroByteThenItsScanCode) {
  keyboard_.pushExtended(0x3E);  // F4
  keyboard_.pushByte('>');       // the character with the same code
  EXPECT_EQ(keyboard_.read(), 0);
  EXPECT_EQ(keyboard_.read(), 0x3E);
  EXPECT_EQ(keyboard_.read(), '>');
  EXPECT_EQ(host_.waits, 0);
}

TEST_F(KeyboardQueue, ReadWaitsForTheHostUntilAByteArrives) {
  host_.onWait = [&] {
    if (host_.waits == 3) keyboard_.pushByte(27);
  };
  EXPECT_EQ(keyboard_.read(), 27);
  EXPECT_EQ(host_.waits, 3);
}

TEST_F(KeyboardQueue, KeyWaitingPollsOnceAndNeverWaits) {
  EXPECT_FALSE(keyboard_.keyWaiting());
  EXPECT_EQ(host_.polls, 1);
  keyboard_.pressBreak();
  EXPECT_FALSE(keyboard_.keyWaiting());  // a break is not a key
  keyboard_.pushByte('a');
  EXPECT_TRUE(keyboard_.keyWaiting());
  // One poll for each of the three keyWaiting calls, whatever they returned.
  EXPECT_EQ(host_.polls, 3);
  EXPECT_EQ(host_.waits, 0);
  EXPECT_TRUE(keyboard_.breakLatched());
}

TEST_F(KeyboardQueue, BreakDiscardsQueuedKeysEchoesAndEndsWith255) {
  keyboard_.pushByte('a');
  keyboard_.pushExtended(0x48);
  keyboard_.pressBreak();
  try {
    keyboard_.read();
    FAIL() << "read returned after a break";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 255);
  }
  EXPECT_EQ(keyboard_.queued(), 0u);
  EXPECT_EQ(console_.screenText(), "^C\n");
  // The echo's CR and LF leave the cursor at the start of row 1.
  EXPECT_EQ(video_.cursor(), (TextCursor{1, 0}));
}

TEST_F(KeyboardQueue, BreakPressedWhileWaitingEndsTheRead) {
  host_.onWait = [&] { keyboard_.pressBreak(); };
  EXPECT_THROW(keyboard_.read(), ProgramExit);
  // The latch ends read's loop after one wait, although the queue is still empty.
  EXPECT_EQ(host_.waits, 1);
}

}  // namespace
}  // namespace pc
