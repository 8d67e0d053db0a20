#include "screens/test_screen.h"

#include <algorithm>
#include <memory>

#include "testkit/test_fonts.h"
#include "testkit/test_shapes.h"

namespace screens::testing {

namespace {

const std::array<uint8_t, 4096>& shapes() {
  static const std::array<uint8_t, 4096> s = testkit::testShapes();
  return s;
}

}  // namespace

TestScreen::TestScreen()
    : machine(shapes(), pc::kGraphicsMode),
      ctx{machine.machine(), fenced.frame, systemFont, fonts, lastKey} {
  fenced.before.fill(kGuard);
  fenced.after.fill(kGuard);
  fenced.frame.fill(0);
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 16; ++r) {
      systemFont[static_cast<size_t>(32 * c + r)] = shapes()[static_cast<size_t>(16 * c + r)];
    }
  }
}

bool TestScreen::guardsIntact() const {
  auto intact = [](const std::array<uint8_t, 1024>& a) {
    return std::all_of(a.begin(), a.end(), [](uint8_t b) { return b == kGuard; });
  };
  return intact(fenced.before) && intact(fenced.after);
}

void TestScreen::setFont(int f, std::string_view name, std::vector<fontstore::Glyph> glyphs) {
  fonts[static_cast<size_t>(f)] = testkit::exactFont(std::move(glyphs), name);
}

bool TestScreen::showsText(int x, int y, std::string_view text) const {
  auto expectedFrame = std::make_unique<display::FrameBuffer>();
  display::FrameBuffer& expected = *expectedFrame;
  expected.fill(0);
  display::drawText(expected, systemFont, static_cast<uint16_t>(x), static_cast<uint16_t>(y), text,
                    2);
  for (int row = y; row < y + 16; ++row) {
    for (int col = x; col < 320; ++col) {
      const size_t i = static_cast<size_t>(320 * row + col);
      if (expected[i] != fenced.frame[i]) return false;
    }
  }
  return true;
}

void TestScreen::pointer(int px, int py, uint16_t buttons) {
  machine.addStep([this, px, py, buttons] { machine.mouse.setState(2 * px, py, buttons); });
}

}  // namespace screens::testing
