// For the screens' tests: a whole PC in memory with a frame buffer fenced by guard
// bytes, a system font made of the test shapes, a font table, and helpers to read back
// what a screen drew. It needs the screens' context, so it lives beside their tests
// rather than in testkit/; the glyphs come from testkit/test_fonts.h.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "display/frame.h"
#include "display/text.h"
#include "fontstore/font_store.h"
#include "screens/screen_context.h"
#include "testkit/memory_machine.h"

namespace screens::testing {

// A screen's world. The frame has 1 KB of guard bytes on either side, so that a write
// outside it shows as a changed guard.
struct TestScreen {
  testkit::MemoryMachine machine;
  struct Fenced {
    std::array<uint8_t, 1024> before;
    display::FrameBuffer frame;
    std::array<uint8_t, 1024> after;
  } fenced;
  display::SystemFont systemFont{};
  fontstore::FontTable fonts;
  uint8_t lastKey = 0;
  ScreenContext ctx;

  static constexpr uint8_t kGuard = 0xA5;

  TestScreen();

  display::FrameBuffer& frame() { return fenced.frame; }
  uint8_t pixel(int x, int y) const { return fenced.frame[static_cast<size_t>(320 * y + x)]; }
  // The picture last presented on the display.
  uint8_t shown(int x, int y) const {
    return machine.video.memory13()[static_cast<size_t>(320 * y + x)];
  }
  bool guardsIntact() const;

  // Font f gets `name` and exactly `glyphs`: its array holds no record beyond them, so
  // a read past glyphCount reads outside the array.
  void setFont(int f, std::string_view name, std::vector<fontstore::Glyph> glyphs);

  // Whether rows y .. y+15 from column x to 319 of the frame look exactly like `text`
  // drawn alone at (x, y) in colour 2.
  bool showsText(int x, int y, std::string_view text) const;

  int framesPresented() const { return machine.video.framesPresented(); }
  // One script step that queues `bytes`.
  void keys(std::initializer_list<uint8_t> bytes) { machine.addKeys(bytes); }
  // One script step that puts the pointer over pixel (px, py) with `buttons` held.
  void pointer(int px, int py, uint16_t buttons);
};

}  // namespace screens::testing
