/*
 * Drives MemoryMachine with small lambdas in place of a real program. The tests cover both ways a
 * script reaches its end, by a blocking read and by polling, as well as exit statuses, captured
 * output and the break key.
 */
#include "testkit/memory_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/program_exit.h"
#include "testkit/test_shapes.h"

namespace testkit {
namespace {

using pc::kLeftButton;
using pc::ProgramExit;

class MemoryMachineRun : public ::testing::Test {
 protected:
  // Declared before pc_, which is constructed from it.
  std::array<uint8_t, 4096> shapes_ = testShapes();
  MemoryMachine pc_{shapes_};
};

TEST_F(MemoryMachineRun, StepsRunWhenTheProgramWaitsAndTheEndIsReported) {
  pc_.addKeys({'a'});
  pc_.addStep([&] { pc_.mouse.setState(40, 30, kLeftButton); });
  pc_.addKeys({0, 0x3B});
  std::vector<uint8_t> read;
  int status = pc_.run([&] {
    // Has no exit of its own: the read after the last byte finds no step left, and the exception
    // thrown there ends the loop.
    for (;;) read.push_back(pc_.machine().keyboard.read());
  });
  EXPECT_EQ(status, MemoryMachine::kScriptEnded);
  EXPECT_EQ(read, (std::vector<uint8_t>{'a', 0, 0x3B}));
  EXPECT_EQ(pc_.mouse.state().x, 40);
  EXPECT_EQ(pc_.stepsLeft(), 0u);
}

TEST_F(MemoryMachineRun, ProgramExitStatusAndStandardOutputAreKept) {
  int status = pc_.run([&] {
    pc_.machine().standardOutput("File error 2 at loadFonts\n");
    throw ProgramExit{2};
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(pc_.standardOutput(), "File error 2 at loadFonts\n");
  // The same machine can run again after an exit; a plain return gives 0.
  EXPECT_EQ(pc_.run([] {}), 0);
}

TEST_F(MemoryMachineRun, BreakStepEndsTheProgramWith255) {
  pc_.addStep([&] { pc_.keyboard.pressBreak(); });
  EXPECT_EQ(pc_.run([&] { pc_.keyboard.read(); }), 255);
  EXPECT_EQ(pc_.console.screenText(), "^C\n");
}

TEST_F(MemoryMachineRun, PollingLoopSeesEachStepThenEndsWithTheScript) {
  pc_.addStep([&] { pc_.mouse.setState(10, 0, 0); });
  pc_.addStep([&] { pc_.mouse.setState(20, 0, 0); });
  pc_.addKeys({27});
  std::vector<uint16_t> seen;
  int keys = 0;
  int status = pc_.run([&] {
    for (;;) {
      uint16_t x = pc_.mouse.query().x;
      // Stores x only when it changes, so the many idle polls at the end add nothing. The 320 is
      // the position seen before the first step moves the mouse.
      if (seen.empty() || seen.back() != x) seen.push_back(x);
      if (pc_.keyboard.keyWaiting()) {
        pc_.keyboard.read();
        ++keys;
      }
    }
  });
  EXPECT_EQ(status, MemoryMachine::kScriptEnded);
  EXPECT_EQ(seen, (std::vector<uint16_t>{320, 10, 20}));
  EXPECT_EQ(keys, 1);
}

}  // namespace
}  // namespace testkit
