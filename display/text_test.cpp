/*
 * Checks text drawing with a made-up font whose undrawn rows are full, so that drawing too many
 * rows would show, and checks the capture against the shapes the in-memory machine was built with.
 * The drawing tests start from a frame of one background colour and look for pixels that changed
 * or failed to. The capture tests also look at the port writes and at the text screen, which must
 * survive the detour through plane 2.
 */
#include "display/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "testkit/memory_machine.h"
#include "testkit/test_shapes.h"

namespace display {
namespace {

// A SystemFont of the tests' own: rows 0..15 distinct per code, the space blank, and
// rows 16..31 full so that drawing them would show.
SystemFont testFont() {
  SystemFont font{};
  for (size_t c = 0; c < 256; ++c) {
    if (c == ' ') continue;
    // For a given row the bytes differ between all codes, because 5 is odd and the sum is taken
    // modulo 256. Row 0 of 'A' is 65 * 5 + 1 = 326, stored as 70.
    for (size_t r = 0; r < 16; ++r) font[32 * c + r] = static_cast<uint8_t>(c * 5 + r * 17 + 1);
    for (size_t r = 16; r < 32; ++r) font[32 * c + r] = 0xFF;
  }
  return font;
}

// The cell of `code` at (x, y): shape pixels in `colour`, the rest still `background`.
void expectCell(const FrameBuffer& frame, const SystemFont& font, uint8_t code, int x, int y,
                uint8_t colour, uint8_t background) {
  // The whole cell must lie inside the frame, as the index is not checked here.
  for (int j = 0; j < 16; ++j) {
    const uint8_t bits = font[static_cast<size_t>(32 * code + j)];
    for (int k = 0; k < 8; ++k) {
      const uint8_t want = (bits & (0x80 >> k)) ? colour : background;
      ASSERT_EQ(frame[static_cast<size_t>((y + j) * kFrameWidth + x + k)], want)
          << "code " << int{code} << " row " << j << " column " << k;
    }
  }
}

class DrawText : public ::testing::Test {
 protected:
  // 5 is neither the text colour 2 nor the cleared 0, so clear bits written as 0 would be noticed.
  DrawText() { frame_->fill(5); }
  SystemFont font_ = testFont();
  std::unique_ptr<FrameBuffer> frame_ = std::make_unique<FrameBuffer>();
};

TEST_F(DrawText, EmptyStringDrawsNothing) {
  drawText(*frame_, font_, 10, 10, "", 2);
  for (uint8_t b : *frame_) ASSERT_EQ(b, 5);
}

TEST_F(DrawText, OverAFilledAreaOnlyShapePixelsChange) {
  drawText(*frame_, font_, 12, 30, "A", 2);
  expectCell(*frame_, font_, 'A', 12, 30, 2, 5);
  // Rows 16..31 of the slot are never drawn, nor anything beside the cell.
  size_t changed = 0;
  // With the cell itself already right, an equal count proves that nothing outside it changed.
  for (uint8_t b : *frame_) changed += b != 5;
  size_t shapeBits = 0;
  for (int j = 0; j < 16; ++j)
    shapeBits += static_cast<size_t>(std::popcount(font_[32 * 'A' + static_cast<size_t>(j)]));
  EXPECT_EQ(changed, shapeBits);
}

TEST_F(DrawText, SpaceDrawsNothingButTakesItsEightColumns) {
  drawText(*frame_, font_, 10, 20, " A", 2);
  // The space moves 'A' from x = 10 to 18, so both frames must be identical.
  auto alone = std::make_unique<FrameBuffer>();
  alone->fill(5);
  drawText(*alone, font_, 18, 20, "A", 2);
  EXPECT_EQ(*frame_, *alone);
}

TEST_F(DrawText, AnyCodeDrawsItsOwnSlot) {
  // The length is given because the text begins with a zero byte. Codes from 0x80 up are negative
  // where char is signed, and must still pick their own slot.
  const std::string text("\x00\x41\x80\xC8\xFF", 5);
  drawText(*frame_, font_, 0, 100, text, 2);
  for (size_t i = 0; i < text.size(); ++i) {
    expectCell(*frame_, font_, static_cast<uint8_t>(text[i]), static_cast<int>(8 * i), 100, 2, 5);
  }
}

TEST_F(DrawText, TextIsCutAt255Characters) {
  // 255 cells take 2040 columns and run on over the row ends, yet stay inside the frame, so
  // further cells would leave marks there.
  drawText(*frame_, font_, 0, 0, std::string(300, 'W'), 2);
  auto cut = std::make_unique<FrameBuffer>();
  cut->fill(5);
  drawText(*cut, font_, 0, 0, std::string(255, 'W'), 2);
  EXPECT_EQ(*frame_, *cut);
}

TEST_F(DrawText, TextPastTheImageEndIsNotWritten) {
  struct Guarded {
    FrameBuffer frame;
    std::array<uint8_t, 4096> guard;
  };
  auto g = std::make_unique<Guarded>();
  g->frame.fill(5);
  g->guard.fill(0xAA);
  // 'A' fills the last eight columns and has rows 190 to 199 inside the frame. 'B' starts at
  // column 320, which is column 0 one row down. Uncut, its last byte would fall 1927 bytes past
  // the frame, within the guard.
  drawText(g->frame, font_, 312, 190, "AB", 2);
  for (uint8_t b : g->guard) ASSERT_EQ(b, 0xAA);
  EXPECT_EQ(g->frame[190 * 320 + 312], (font_[32 * 'A'] & 0x80) ? 2 : 5);
}

class CaptureSystemFont : public ::testing::Test {
 protected:
  std::array<uint8_t, 4096> shapes_ = testkit::testShapes();
  testkit::MemoryMachine pc_{shapes_};
};

TEST_F(CaptureSystemFont, CopiesTheCharacterGeneratorAndLeavesTheTextScreen) {
  pc_.console.write("hello");
  const pc::TextScreen before = pc_.video.textScreen();
  SystemFont font;
  // A filler other than 0 proves that the capture writes the empty rows 16 to 31 as well.
  font.fill(0xEE);
  captureSystemFont(pc_.machine(), font);

  for (size_t c = 0; c < 256; ++c) {
    for (size_t r = 0; r < 32; ++r) {
      // The machine's shapes are packed at 16 bytes per code while the captured slots take 32, so
      // row r moves from 16 c + r to 32 c + r.
      ASSERT_EQ(font[32 * c + r], r < 16 ? shapes_[16 * c + r] : 0) << c << " row " << r;
    }
  }
  EXPECT_EQ(pc_.video.textScreen(), before);
  using pc::PortWrite;
  // The low byte is the register index and the high byte its value: 0x0406 puts 4 into register 6.
  // The first four writes open plane 2 and the last four restore text addressing.
  EXPECT_EQ(pc_.video.portWrites(), (std::vector<PortWrite>{{0x3CE, 0x0406, true},
                                                            {0x3C4, 0x0402, true},
                                                            {0x3C4, 0x0704, true},
                                                            {0x3CE, 0x0204, true},
                                                            {0x3CE, 0x0E06, true},
                                                            {0x3CE, 0x0004, true},
                                                            {0x3C4, 0x0302, true},
                                                            {0x3C4, 0x0304, true}}));

  // The text buffer at 0xB800 works as before.
  pc_.console.write(" world\r\n");
  EXPECT_EQ(pc_.console.screenText(), "hello world\n");
}

// Graphics mode comes in between, so the shapes must be back in the character generator after the
// switch to text.
TEST_F(CaptureSystemFont, FontCapturedAfterAModeSwitchBackToText) {
  display::setGraphicsMode(pc_.machine());
  display::setTextMode(pc_.machine());
  SystemFont font{};
  captureSystemFont(pc_.machine(), font);
  EXPECT_EQ(font[32 * 'A' + 3], shapes_[16 * 'A' + 3]);
  EXPECT_EQ(font[32 * 'A' + 16], 0);
}

}  // namespace
}  // namespace display
