#include "screens/glyph_picker.h"

#include <algorithm>

#include "display/colours.h"
#include "screens/glyph_pixels.h"
#include "screens/key_bytes.h"
#include "screens/screens.h"

namespace screens {
namespace {

constexpr int kStep = 20;  // Up and Down move by 20 glyphs, not by a line

// Up stops above 20 and Down never reaches the last glyph: both limits are the
// screen's own, kept as they are.
int applyKey(uint8_t key, int selected, int glyphCount) {
  switch (key) {
    case kLeft:
      return selected > 0 ? selected - 1 : selected;
    case kRight:
      return selected < glyphCount - 1 ? selected + 1 : selected;
    case kUp:
      return selected > kStep ? selected - kStep : selected;
    case kDown:
      return selected + kStep + 1 < glyphCount ? selected + kStep : selected;
    default:
      return selected;
  }
}

}  // namespace

void drawGlyphChart(display::FrameBuffer& frame, const fontstore::Font& font,
                    const fontstore::ChartLayout& layout, uint16_t selectedIndex, int scrollTop) {
  for (size_t i = 0; i < layout.places.size(); ++i) {
    const fontstore::ChartLayout::Place& place = layout.places[i];
    const int y = place.y - scrollTop;
    if (y >= display::kFrameHeight) break;  // places only go down
    const fontstore::Glyph& g = font.glyphs[i];
    if (y + fontstore::glyphHeight(g) <= 0) continue;
    drawGlyphPixels(frame, g, place.x, y, display::kInk,
                    i == selectedIndex ? display::kText : display::kBackground);
  }
}

uint16_t pickGlyph(ScreenContext& ctx, uint8_t fontIndex) {
  const fontstore::Font& font = ctx.fontTable[fontIndex];
  const fontstore::ChartLayout layout = fontstore::layoutChart(font);
  int selected = 0;
  int scrollTop = 0;
  // Cleared once: every pass rewrites every glyph cell, so the old highlight is
  // overwritten. Only a scroll moves the cells, and then the frame is cleared again.
  display::clearFrame(ctx.frame);
  while (true) {
    if (font.glyphCount > 0) {
      const int top = fontstore::scrollToShow(layout, static_cast<uint16_t>(selected), scrollTop,
                                              display::kFrameHeight);
      if (top != scrollTop) display::clearFrame(ctx.frame);
      scrollTop = top;
      drawGlyphChart(ctx.frame, font, layout, static_cast<uint16_t>(selected), scrollTop);
    }
    display::presentFrame(ctx.pc, ctx.frame);
    ctx.lastKey = ctx.pc.keyboard.read();
    if (ctx.lastKey == kEnter || ctx.lastKey == kEscape) break;
    selected = applyKey(ctx.lastKey, selected, font.glyphCount);
  }
  if (ctx.lastKey == kEscape || font.glyphCount == 0) return kPickCancelled;
  return font.glyphs[static_cast<size_t>(selected)].code;
}

}  // namespace screens
