#include "screens/text_preview.h"

#include <cassert>
#include <span>

#include "display/colours.h"
#include "display/mouse.h"
#include "display/text.h"
#include "fontstore/text_layout.h"
#include "screens/glyph_picker.h"
#include "screens/glyph_pixels.h"
#include "screens/key_bytes.h"
#include "screens/screens.h"

namespace screens {
namespace {

using display::kInk;
using display::kText;
constexpr int kBoxTop = 28;
constexpr int kTextX = 2;
constexpr int kTextY = 30;

}  // namespace

void drawGlyphText(ScreenContext& ctx, const PreviewText& text, uint16_t x, uint16_t y,
                   uint8_t count, uint8_t fontIndex, uint8_t colour) {
  assert(count <= kPreviewCapacity);
  const fontstore::Font& font = ctx.fontTable[fontIndex];
  const int frameEnd = static_cast<int>(ctx.frame.size());
  for (const fontstore::PlacedGlyph& p :
       fontstore::layoutText(font, std::span(text.data(), count))) {
    const int penX = x + p.x;
    if (y * display::kFrameWidth + penX >= frameEnd) return;  // the rest lies past the end
    drawGlyphPixels(ctx.frame, font.glyphs[static_cast<size_t>(p.glyph)], penX, y, colour,
                    kNoBackground);
  }
}

void drawTextPreview(ScreenContext& ctx, const PreviewText& text, uint8_t fontIndex,
                     uint8_t textLength) {
  const fontstore::Font& font = ctx.fontTable[fontIndex];
  const int boxHeight = font.glyphCount > 0 ? fontstore::glyphHeight(font.glyphs[0]) : 0;
  display::clearFrame(ctx.frame);
  display::drawFrameRect(ctx.frame, 0, kBoxTop, display::kFrameWidth - 1,
                         static_cast<uint16_t>(31 + boxHeight), kInk);
  display::drawText(ctx.frame, ctx.systemFont, 0, 0, "Font: " + font.name.str(), kText);
  drawGlyphText(ctx, text, kTextX, kTextY, textLength, fontIndex, kInk);
}

void textPreview(ScreenContext& ctx) {
  pc::Machine& pc = ctx.pc;
  // Every visit starts empty, so the text lives only as long as the visit.
  PreviewText text{};
  uint8_t fontIndex = 0;
  uint8_t textLength = 0;
  // Matched by the show at the end: the cursor stays hidden through every present here
  // and in the picker.
  display::mouseHide(pc);
  drawTextPreview(ctx, text, fontIndex, textLength);
  display::presentFrame(pc, ctx.frame);
  do {
    ctx.lastKey = pc.keyboard.read();
    const uint8_t key = ctx.lastKey;
    if (key == kPlus) {
      fontIndex = fontstore::nextFont(fontIndex);
    } else if (key == kMinus) {
      fontIndex = fontstore::previousFont(fontIndex);
    } else if (key == kBackspace) {
      if (textLength > 0) --textLength;
    } else if (key == kEscape) {
      // Ends the loop after this pass's redraw.
    } else if (textLength < kPreviewCapacity) {
      if (key == kInsert) {
        // The picker leaves 13 or 27 in lastKey; a cancel ends the preview too.
        const uint16_t code = pickGlyph(ctx, fontIndex);
        if (code != kPickCancelled) text[textLength++] = code;
      } else {
        text[textLength++] = key;
      }
    }
    drawTextPreview(ctx, text, fontIndex, textLength);
    display::presentFrame(pc, ctx.frame);
  } while (ctx.lastKey != kEscape);
  display::mouseShow(pc);
  ctx.lastKey = 0;
}

}  // namespace screens
