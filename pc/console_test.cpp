/*
 * Checks console output through a real Video in text mode: each test writes text, then compares
 * the screen's characters, cell attributes or cursor. Attributes are planted by writing straight
 * to the odd bytes of text memory, which shows whether a write or a scroll carries them along.
 */
#include "pc/console.h"

#include <gtest/gtest.h>

#include "testkit/test_shapes.h"

namespace pc {
namespace {

using testkit::testShapes;

class ConsoleOutput : public ::testing::Test {
 protected:
  // Members are built in this order: the shapes must exist before the video copies them, and the
  // video before the console refers to it.
  std::array<uint8_t, 4096> shapes_ = testShapes();
  Video video_{shapes_};
  Console console_{video_};
};

TEST_F(ConsoleOutput, WritesAtTheCursorWithLineEnds) {
  console_.write("Parameter is missing\r\n");
  EXPECT_EQ(console_.screenText(), "Parameter is missing\n");
  EXPECT_EQ(video_.cursor(), (TextCursor{1, 0}));

  // LF alone moves down without returning; CR alone returns; BS steps back.
  console_.write("ab\ncd\rX\bY");
  // "cd" starts at column 2, where LF left the cursor; X lands in column 0 and Y replaces it,
  // giving "Y cd".
  EXPECT_EQ(console_.screenText(), "Parameter is missing\nab\nY cd\n");
  EXPECT_EQ(video_.cursor(), (TextCursor{2, 1}));
}

TEST_F(ConsoleOutput, KeepsTheCellAttribute) {
  video_.writeByte(kTextSegment, 1, 0x1E);
  console_.write("Q");
  EXPECT_EQ(video_.textScreen()[0], (TextCell{'Q', 0x1E}));
}

TEST_F(ConsoleOutput, WrapsAfterTheLastColumn) {
  console_.write(std::string(80, 'x') + "y");
  EXPECT_EQ(console_.screenText(), std::string(80, 'x') + "\ny\n");
  EXPECT_EQ(video_.cursor(), (TextCursor{1, 1}));
}

TEST_F(ConsoleOutput, ScrollsUpWhenRunningOffTheBottom) {
  video_.writeByte(kTextSegment, 2 * 80 + 1, 0x4F);  // attribute of row 1, column 0
  std::string expected;
  for (int i = 0; i < 26; ++i) {
    console_.write("line" + std::to_string(i) + "\r\n");
    if (i >= 2) expected += "line" + std::to_string(i) + "\n";
  }
  // Rows 0 and 1 went off the top; the bottom row is blank again.
  EXPECT_EQ(console_.screenText(), expected);
  EXPECT_EQ(video_.cursor(), (TextCursor{24, 0}));
  const TextScreen screen = video_.textScreen();
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(screen[static_cast<size_t>(24 * 80 + column)], (TextCell{' ', 0x07}));
  }
  EXPECT_EQ(screen[0].attribute, 0x07);  // the attribute moved up with its row, then off
  // The same attribute again, but with a single scroll after it, so it is caught in row 0.
  video_.writeByte(kTextSegment, 2 * 80 + 1, 0x4F);
  console_.write("\n");
  EXPECT_EQ(video_.textScreen()[0].attribute, 0x4F);
}

TEST_F(ConsoleOutput, MirrorSeesTextInEveryModeButOnlyTextModeShowsIt) {
  std::string mirrored;
  console_.setMirror([&](std::string_view text) { mirrored.append(text); });
  console_.write("one\r\n");
  video_.setMode(kGraphicsMode);
  console_.write("^C\r\n");
  EXPECT_EQ(mirrored, "one\r\n^C\r\n");
  EXPECT_EQ(console_.transcript(), "one\r\n^C\r\n");
  // The mode switch cleared video memory, so a nonzero byte here would have been drawn by the
  // second write.
  for (uint8_t b : video_.memory13()) ASSERT_EQ(b, 0);
}

}  // namespace
}  // namespace pc
