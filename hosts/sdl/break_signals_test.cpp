#include "hosts/sdl/break_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "pc/program_exit.h"
#include "testkit/test_shapes.h"

namespace hosts {
namespace {

struct NoHost : pc::Host {
  void waitForInput() override {}
  void poll() override {}
};

class BreakSignalsTest : public ::testing::Test {
 protected:
  // Installed over the defaults, whatever the test runner ignores.
  void SetUp() override {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    installBreakSignals();
  }

  std::array<uint8_t, 4096> shapes_ = testkit::testShapes();
  pc::Video video_{shapes_};
  pc::Console console_{video_};
  NoHost host_;
  pc::Keyboard keyboard_{console_, host_};
};

TEST_F(BreakSignalsTest, InterruptLatchesOneBreak) {
  EXPECT_FALSE(takeBreakSignals(keyboard_));
  std::raise(SIGINT);
  EXPECT_TRUE(takeBreakSignals(keyboard_));
  EXPECT_TRUE(keyboard_.breakLatched());
  EXPECT_FALSE(takeBreakSignals(keyboard_));
}

TEST_F(BreakSignalsTest, TerminateAndHangUpEndTheProgramWith255) {
  for (int signal : {SIGTERM, SIGHUP}) {
    std::raise(signal);
    try {
      takeBreakSignals(keyboard_);
      ADD_FAILURE() << "no end after signal " << signal;
    } catch (const pc::ProgramExit& e) {
      EXPECT_EQ(e.status, pc::kBreakExitStatus);
    }
    EXPECT_FALSE(keyboard_.breakLatched());
  }
}

TEST_F(BreakSignalsTest, AnIgnoredHangUpStaysIgnored) {
  struct sigaction ignore {
  }, before{}, after{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGHUP, &ignore, &before);
  installBreakSignals();
  sigaction(SIGHUP, &before, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

}  // namespace
}  // namespace hosts
