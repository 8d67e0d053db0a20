// CPU time of the screens' redraws on the in-memory PC: one glyph editor frame
// (drawGlyphEditor + presentFrame) and one glyph picker pass over an 800-glyph font
// (scroll, chart, presentFrame). Targets: editor < 0.2 ms, picker < 1 ms per redraw.
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "display/frame.h"
#include "display/text.h"
#include "fontstore/font_store.h"
#include "screens/glyph_editor.h"
#include "screens/glyph_picker.h"
#include "testkit/memory_machine.h"
#include "testkit/test_shapes.h"

namespace {

// CPU milliseconds per call of `work`, over enough calls to take about half a second.
double cpuMsPerCall(const std::function<void()>& work) {
  for (int i = 0; i < 50; ++i) work();  // warm up
  int calls = 0;
  const std::clock_t start = std::clock();
  std::clock_t now = start;
  while (now - start < CLOCKS_PER_SEC / 2) {
    for (int i = 0; i < 100; ++i) work();
    calls += 100;
    now = std::clock();
  }
  return 1000.0 * static_cast<double>(now - start) / CLOCKS_PER_SEC / calls;
}

// 800 glyphs of 8 x 13 with varied rows, codes 0x100 + i.
void fillFont(fontstore::Font& font) {
  font.name.assign("Benchmark");
  font.glyphCount = fontstore::kMaxGlyphs;
  for (int i = 0; i < fontstore::kMaxGlyphs; ++i) {
    fontstore::Glyph& g = font.glyphs[static_cast<size_t>(i)];
    g.code = static_cast<uint16_t>(0x100 + i);
    g.width = 8;
    g.heightCode = 169;
    for (int r = 0; r < fontstore::kGlyphRows; ++r)
      g.rows[r] = static_cast<uint16_t>((i * 37 + r * 11) & 0xFF);
  }
}

}  // namespace

int main() {
  const std::array<uint8_t, 4096> shapes = testkit::testShapes();
  testkit::MemoryMachine machine(shapes, pc::kGraphicsMode);
  auto frame = std::make_unique<display::FrameBuffer>();
  auto systemFont = std::make_unique<display::SystemFont>();
  for (int c = 0; c < 256; ++c) {
    for (int r = 0; r < 16; ++r)
      (*systemFont)[static_cast<size_t>(32 * c + r)] = shapes[static_cast<size_t>(16 * c + r)];
  }
  fontstore::FontTable fonts;
  fontstore::allocateGlyphArrays(fonts);
  fillFont(fonts[0]);
  uint8_t lastKey = 0;
  screens::ScreenContext ctx{machine.machine(), *frame, *systemFont, fonts, lastKey};
  pc::Machine& pc = machine.machine();

  const double editorMs = cpuMsPerCall([&] {
    screens::drawGlyphEditor(ctx, 0, 400);
    display::presentFrame(pc, *frame);
  });
  const double editorDrawMs = cpuMsPerCall([&] { screens::drawGlyphEditor(ctx, 0, 400); });

  const fontstore::ChartLayout layout = fontstore::layoutChart(fonts[0]);
  uint16_t selected = 0;
  int scrollTop = 0;
  // Each pass moves the highlight, so the chart scrolls now and then as in real use.
  const double pickerMs = cpuMsPerCall([&] {
    selected = static_cast<uint16_t>((selected + 21) % fontstore::kMaxGlyphs);
    const int top = fontstore::scrollToShow(layout, selected, scrollTop, display::kFrameHeight);
    if (top != scrollTop) display::clearFrame(*frame);
    scrollTop = top;
    screens::drawGlyphChart(*frame, fonts[0], layout, selected, scrollTop);
    display::presentFrame(pc, *frame);
  });
  const double pickerDrawMs =
      cpuMsPerCall([&] { screens::drawGlyphChart(*frame, fonts[0], layout, 400, 73); });
  const double layoutMs = cpuMsPerCall([&] { (void)fontstore::layoutChart(fonts[0]); });
  const double presentMs = cpuMsPerCall([&] { display::presentFrame(pc, *frame); });

  std::printf(
      "glyph editor redraw (drawGlyphEditor + presentFrame): %.4f ms CPU  (target < 0.2 ms)\n",
      editorMs);
  std::printf("  drawGlyphEditor alone:                              %.4f ms\n", editorDrawMs);
  std::printf(
      "glyph picker redraw, 800 glyphs (scroll, chart, present): %.4f ms CPU  (target < 1 ms)\n",
      pickerMs);
  std::printf("  drawGlyphChart alone:                               %.4f ms\n", pickerDrawMs);
  std::printf("  layoutChart (once per picker call):                 %.4f ms\n", layoutMs);
  std::printf("presentFrame alone:                                   %.4f ms\n", presentMs);
  return 0;
}
