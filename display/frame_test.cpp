/*
 * Checks drawing by collecting the indices of all bytes that took the drawing colour and comparing
 * them with a set put together from rows, columns and byte ranges. The first tests need only a
 * frame in memory. The later ones run on an in-memory machine and look at what reached it: port
 * writes, palette, composed picture, mode switches and cursor calls.
 */
#include "display/frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "display/mouse.h"
#include "hosts/picture/display_image.h"
#include "testkit/memory_machine.h"
#include "testkit/test_shapes.h"

namespace display {
namespace {

using Pixels = std::set<int>;  // byte indices

// Empty when x2 < x1. Columns are not limited to 319, so the indices follow the same linear
// addressing as the drawing code.
Pixels row(int x1, int x2, int y) {
  Pixels p;
  for (int x = x1; x <= x2; ++x) p.insert(y * kFrameWidth + x);
  return p;
}

Pixels column(int x, int y1, int y2) {
  Pixels p;
  for (int y = y1; y <= y2; ++y) p.insert(y * kFrameWidth + x);
  return p;
}

// A plain index range, both ends included, for runs that cover several rows.
Pixels bytes(int first, int last) {
  Pixels p;
  for (int i = first; i <= last; ++i) p.insert(i);
  return p;
}

// Shared pixels count once, so the parts may overlap, as the corners of an outline do.
Pixels join(std::initializer_list<Pixels> parts) {
  Pixels all;
  for (const Pixels& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// Corners, empty and one-pixel shapes, and the run past column 319: x 318 to 321 in row 0 are
// bytes 318 to 321, the last two being columns 0 and 1 of row 1.
TEST(Frame, RectanglesSetExactlyTheirPixels) {
  enum Shape { kFill, kOutline };
  struct Case {
    const char* name;
    Shape shape;
    uint16_t x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      {"fill one pixel", kFill, 5, 7, 5, 7, row(5, 5, 7)},
      {"fill y1 > y2", kFill, 0, 10, 319, 9, {}},
      {"fill x2 = x1 - 1", kFill, 10, 3, 9, 8, {}},
      {"fill block", kFill, 3, 4, 4, 6, join({row(3, 4, 4), row(3, 4, 5), row(3, 4, 6)})},
      {"fill runs on into the next row", kFill, 318, 0, 321, 0,
       join({row(318, 319, 0), row(0, 1, 1)})},
      {"outline", kOutline, 1, 1, 4, 4,
       join({row(1, 4, 1), row(1, 4, 4), column(1, 2, 3), column(4, 2, 3)})},
      {"outline y2 = y1 + 1", kOutline, 2, 5, 6, 6, join({row(2, 6, 5), row(2, 6, 6)})},
      {"outline y1 = y2", kOutline, 2, 5, 6, 5, row(2, 6, 5)},
      {"outline x1 = x2", kOutline, 9, 3, 9, 8, column(9, 3, 8)},
      {"outline screen wide", kOutline, 0, 28, 319, 199,
       join({row(0, 319, 28), row(0, 319, 199), column(0, 28, 199), column(319, 28, 199)})},
  };
  auto frame = std::make_unique<FrameBuffer>();
  for (const Case& c : cases) {
    // The frame is reused, so each case must start without the pixels of the one before.
    clearFrame(*frame);
    if (c.shape == kFill)
      fillRect(*frame, c.x1, c.y1, c.x2, c.y2, 7);
    else
      drawFrameRect(*frame, c.x1, c.y1, c.x2, c.y2, 7);
    // A byte must be either 7 or the cleared 0, so a write of some other value fails too.
    Pixels got;
    for (int i = 0; i < kFrameBytes; ++i) {
      if ((*frame)[static_cast<size_t>(i)] == 7)
        got.insert(i);
      else
        ASSERT_EQ((*frame)[static_cast<size_t>(i)], 0) << c.name;
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// In the last case the top run starts at byte 63440 and row 198 sets bytes 63760 and 63860. Row
// 199 would start at 64080, which ends the loop, and the bottom run at row 210 is dropped whole.
// In the first case row 199 is cut to 320 bytes and row 200 starts exactly at 64000, where the
// fill stops.
TEST(Frame, BadCoordinatesNeverWritePastTheBuffer) {
  // The frame with guard bytes right behind it, where the next block would be.
  struct Guarded {
    // Two byte arrays in a row leave no gap, so the first byte past the frame is guard[0]. The
    // longest run is 65536 bytes, so even one that started at the frame's last byte and was not
    // cut would end inside the 70000 guard bytes.
    FrameBuffer frame;
    std::array<uint8_t, 70000> guard;
  };
  struct Case {
    const char* name;
    std::function<void(FrameBuffer&)> draw;
    Pixels expected;
  } cases[] = {
      {"fill to the largest corner", [](FrameBuffer& f) { fillRect(f, 0, 199, 65535, 65535, 7); },
       row(0, 319, 199)},
      {"fill off the last row", [](FrameBuffer& f) { fillRect(f, 310, 199, 330, 201, 7); },
       row(310, 319, 199)},
      {"fill with x2 far below x1", [](FrameBuffer& f) { fillRect(f, 300, 0, 2, 3, 7); }, {}},
      // The top row's run of 65536 bytes covers the rest of the image.
      {"outline below the image", [](FrameBuffer& f) { drawFrameRect(f, 0, 190, 65535, 250, 7); },
       bytes(190 * 320, kFrameBytes - 1)},
      {"outline right of the image",
       [](FrameBuffer& f) { drawFrameRect(f, 400, 197, 500, 210, 7); },
       join({bytes(197 * 320 + 400, 197 * 320 + 500), {198 * 320 + 400, 198 * 320 + 500}})},
  };
  auto g = std::make_unique<Guarded>();
  for (const Case& c : cases) {
    clearFrame(g->frame);
    g->guard.fill(0xAA);
    c.draw(g->frame);
    // Checked before the pixels, because a write past the end matters even when the picture itself
    // is right.
    for (uint8_t b : g->guard) ASSERT_EQ(b, 0xAA) << c.name;
    Pixels got;
    for (int i = 0; i < kFrameBytes; ++i) {
      if (g->frame[static_cast<size_t>(i)] == 7) got.insert(i);
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// The shapes are declared ahead of the machine because members are initialised in that order and
// the machine is built from them.
class FrameOnMachine : public ::testing::Test {
 protected:
  std::array<uint8_t, 4096> shapes_ = testkit::testShapes();
  testkit::MemoryMachine pc_{shapes_};
  std::unique_ptr<FrameBuffer> frame_ = std::make_unique<FrameBuffer>();
};

TEST_F(FrameOnMachine, ClearedFrameShowsPaletteEntryZeroAsSet) {
  setGraphicsMode(pc_.machine());
  mouseReset(pc_.machine());
  setPaletteEntry(pc_.machine(), 0, 15, 20, 15);
  setPaletteEntry(pc_.machine(), 1, 0, 0, 0);
  // The frame is filled with another colour first, so that the zeros on the screen can only come
  // from clearFrame.
  frame_->fill(9);
  clearFrame(*frame_);
  copyFrame(pc_.machine(), *frame_);

  using pc::PortWrite;
  // Each entry is one index write followed by red, green and blue, all of them byte writes. The
  // palette that the mode switch loads does not appear among them.
  EXPECT_EQ(pc_.video.portWrites(), (std::vector<PortWrite>{{0x3C8, 0, false},
                                                            {0x3C9, 15, false},
                                                            {0x3C9, 20, false},
                                                            {0x3C9, 15, false},
                                                            {0x3C8, 1, false},
                                                            {0x3C9, 0, false},
                                                            {0x3C9, 0, false},
                                                            {0x3C9, 0, false}}));
  EXPECT_EQ(pc_.video.palette()[0], (pc::PaletteEntry{15, 20, 15}));
  EXPECT_EQ(pc_.video.palette()[1], (pc::PaletteEntry{0, 0, 0}));
  EXPECT_EQ(pc_.video.palette()[2], (pc::PaletteEntry{0, 42, 0}));  // the mode's own
  // Follows entry 0 all the way to the picture: each of the 64000 pixels must come out in the
  // colour set above.
  std::vector<uint32_t> image(kFrameBytes);
  hosts::composePicture(pc_.video, std::span<uint32_t, kFrameBytes>(image));
  for (uint32_t p : image) ASSERT_EQ(p, hosts::toRgb32({15, 20, 15}));
  EXPECT_EQ(pc_.video.framesPresented(), 1);
  // Function 2 is the driver's hide call, which only presentFrame makes.
  EXPECT_EQ(pc_.mouse.callCount(2), 0);  // copyFrame alone leaves the cursor alone
  EXPECT_EQ(pc_.video.modeSwitches(), std::vector<uint8_t>{0x13});
}

TEST_F(FrameOnMachine, TextModeSwitchClearsTheScreen) {
  setGraphicsMode(pc_.machine());
  frame_->fill(9);
  copyFrame(pc_.machine(), *frame_);
  setTextMode(pc_.machine());
  EXPECT_EQ(pc_.video.mode(), 0x03);
  EXPECT_EQ(pc_.console.screenText(), "");
  EXPECT_EQ(pc_.video.modeSwitches(), (std::vector<uint8_t>{0x13, 0x03}));
}

// The hides run before the shows and on top of the hidden state reset leaves. In the last case one
// more hide puts the cursor two levels from visible, and a single show leaves it one level short,
// so it must still be hidden after presenting.
TEST_F(FrameOnMachine, PresentFrameKeepsTheCursorAsItWas) {
  struct Case {
    const char* name;
    int showsAfterReset;
    int hidesAfterReset;
    bool visible;
  } cases[] = {
      {"hidden after reset", 0, 0, false},
      {"shown", 1, 0, true},
      {"shown twice", 2, 0, true},
      {"hidden twice, shown once", 1, 1, false},
  };
  setGraphicsMode(pc_.machine());
  for (const Case& c : cases) {
    mouseReset(pc_.machine());
    for (int i = 0; i < c.hidesAfterReset; ++i) mouseHide(pc_.machine());
    for (int i = 0; i < c.showsAfterReset; ++i) mouseShow(pc_.machine());
    ASSERT_EQ(pc_.mouse.cursorVisible(), c.visible) << c.name;
    // The machine lives through all the cases, so only the difference in the frame count tells
    // whether this call copied exactly once.
    const int frames = pc_.video.framesPresented();
    presentFrame(pc_.machine(), *frame_);
    EXPECT_EQ(pc_.mouse.cursorVisible(), c.visible) << c.name;
    EXPECT_EQ(pc_.video.framesPresented(), frames + 1) << c.name;
  }
}

}  // namespace
}  // namespace display
