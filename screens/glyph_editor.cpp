#include "screens/glyph_editor.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "display/colours.h"
#include "display/mouse.h"
#include "display/text.h"
#include "screens/glyph_pixels.h"
#include "screens/key_bytes.h"
#include "screens/screens.h"

namespace screens {
namespace {

using fontstore::Font;
using fontstore::Glyph;

using display::kBackground;
using display::kInk;
using display::kText;  // labels, outline, clear pixels of the current glyph

constexpr int kStripTop = 30;
constexpr int kStripCurrentX = 156;
constexpr int kCellsLeft = 20;
constexpr int kCellsTop = 80;
constexpr int kCellSize = 8;
constexpr int kRightmostColumn = display::kFrameWidth - 1;
using fontstore::kMaxEditWidth;
using fontstore::kMinEditWidth;

// Two digits at least: 7 -> "07", 13 -> "13".
std::string twoDigits(int value) {
  std::string s = std::to_string(value);
  return s.size() == 1 ? "0" + s : s;
}

uint16_t u16(int value) { return static_cast<uint16_t>(value); }

// The current glyph and the following ones, left to right from column 156, while the
// next one's last column is at most 318.
void drawStripRight(display::FrameBuffer& frame, const Font& font, int glyphIndex) {
  int x = kStripCurrentX;
  for (int i = glyphIndex; i < font.glyphCount; ++i) {
    const Glyph& g = font.glyphs[static_cast<size_t>(i)];
    if (x + g.width >= display::kFrameWidth) break;
    drawGlyphPixels(frame, g, x, kStripTop, kInk, i == glyphIndex ? kText : kBackground);
    x += g.width;
  }
}

// The earlier glyphs, each ending where the next begins, while one still starts at
// column 0 or right of it; only their set pixels are drawn.
void drawStripLeft(display::FrameBuffer& frame, const Font& font, int glyphIndex) {
  int x = kStripCurrentX;
  for (int i = glyphIndex - 1; i >= 0; --i) {
    const Glyph& g = font.glyphs[static_cast<size_t>(i)];
    if (x - g.width < 0) break;
    x -= g.width;
    drawGlyphPixels(frame, g, x, kStripTop, kInk, kNoBackground);
  }
}

// The outline one pixel outside the cells, then one 8 x 8 cell per pixel. A width the
// keys cannot reach (from a dump file) could put cells past the right edge; they are
// cut at column 319 rather than wrapped onto the rows below.
void drawEnlarged(display::FrameBuffer& frame, const Glyph& g) {
  const int width = g.width;
  const int height = fontstore::glyphHeight(g);
  const int right = std::min(kCellsLeft + kCellSize * width, kRightmostColumn);
  display::drawFrameRect(frame, u16(kCellsLeft - 1), u16(kCellsTop - 1), u16(right),
                         u16(kCellsTop + kCellSize * height), kText);
  for (int r = 0; r < height; ++r) {
    const int y1 = kCellsTop + kCellSize * r;
    for (int c = 0; c < width; ++c) {
      const int x1 = kCellsLeft + kCellSize * c;
      if (x1 > kRightmostColumn) break;
      const int x2 = std::min(x1 + kCellSize - 1, kRightmostColumn);
      display::fillRect(frame, u16(x1), u16(y1), u16(x2), u16(y1 + kCellSize - 1),
                        fontstore::pixel(g, c, r) ? kInk : kBackground);
    }
  }
}

void drawLabels(ScreenContext& ctx, const Glyph& g) {
  const std::string id = "Char ID: " + fontstore::hexByte(static_cast<uint8_t>(g.code >> 8)) + " " +
                         fontstore::hexByte(static_cast<uint8_t>(g.code & 0xFF));
  display::drawText(ctx.frame, ctx.systemFont, 160, 80, id, kText);
  display::drawText(ctx.frame, ctx.systemFont, 168, 96, "X Size: " + twoDigits(g.width), kText);
  display::drawText(ctx.frame, ctx.systemFont, 168, 112,
                    "Y Size: " + twoDigits(fontstore::glyphHeight(g)), kText);
}

// One key byte. Glyph and width keys need a glyph; in an empty font only the font keys
// and Escape mean anything.
void applyKey(uint8_t key, uint8_t& fontIndex, uint16_t& glyphIndex, fontstore::FontTable& fonts) {
  if (key == kPlus) {
    fontIndex = fontstore::nextFont(fontIndex);
    return;
  }
  if (key == kMinus) {
    fontIndex = fontstore::previousFont(fontIndex);
    return;
  }
  Font& font = fonts[fontIndex];
  if (font.glyphCount == 0) return;
  const uint16_t last = static_cast<uint16_t>(font.glyphCount - 1);
  Glyph& g = font.glyphs[glyphIndex];
  switch (key) {
    case kHome:
      glyphIndex = 0;
      break;
    case kPageUp:
      if (glyphIndex > 0) --glyphIndex;
      break;
    case kLeft:
      if (g.width > kMinEditWidth) --g.width;
      break;
    case kRight:
      if (g.width < kMaxEditWidth) ++g.width;
      break;
    case kEnd:
      glyphIndex = last;
      break;
    case kPageDown:
      if (glyphIndex < last) ++glyphIndex;
      break;
    default:
      break;
  }
}

// A font with fewer glyphs than the index needs moves it to its last glyph; an empty
// font has none, and the index rests at 0 so that no record beyond it is touched.
uint16_t clampGlyphIndex(uint16_t glyphIndex, const Font& font) {
  if (font.glyphCount == 0) return 0;
  return std::min<uint16_t>(glyphIndex, static_cast<uint16_t>(font.glyphCount - 1));
}

// One painting step while a button is held: the cell under the pointer is set (left)
// and then cleared (right), each button asked again. Returns whether the row changed.
bool paint(pc::Machine& pc, Glyph& g) {
  const int width = g.width;
  const int height = fontstore::glyphHeight(g);
  const int px = display::mouseX(pc) / 2;  // two driver units per pixel column
  const int py = display::mouseY(pc);
  if (px < kCellsLeft || px >= kCellsLeft + kCellSize * width) return false;
  if (py < kCellsTop || py >= kCellsTop + kCellSize * height) return false;
  const int row = (py - kCellsTop) / kCellSize;
  const int column = (px - kCellsLeft) / kCellSize;
  // Columns from 16 on have no bit in a row and cannot change (setPixel ignores them).
  const uint16_t old = g.rows[row];
  if (display::mouseLeftDown(pc)) fontstore::setPixel(g, column, row, true);
  if (display::mouseRightDown(pc)) fontstore::setPixel(g, column, row, false);
  return g.rows[row] != old;
}

}  // namespace

void drawGlyphEditor(ScreenContext& ctx, uint8_t fontIndex, uint16_t glyphIndex) {
  const Font& font = ctx.fontTable[fontIndex];
  display::clearFrame(ctx.frame);
  display::drawText(ctx.frame, ctx.systemFont, 0, 0, "Font: " + font.name.str(), kText);
  if (font.glyphCount == 0) {
    display::drawText(ctx.frame, ctx.systemFont, 160, 80, "(no glyphs)", kText);
    return;
  }
  assert(glyphIndex < font.glyphCount);
  drawStripRight(ctx.frame, font, glyphIndex);
  drawStripLeft(ctx.frame, font, glyphIndex);
  const Glyph& g = font.glyphs[glyphIndex];
  drawEnlarged(ctx.frame, g);
  drawLabels(ctx, g);
}

void glyphEditor(ScreenContext& ctx) {
  pc::Machine& pc = ctx.pc;
  uint8_t fontIndex = 0;
  uint16_t glyphIndex = 0;
  drawGlyphEditor(ctx, fontIndex, glyphIndex);
  display::presentFrame(pc, ctx.frame);
  display::mouseShow(pc);
  // Polls without waiting, so that painting follows the pointer; keyWaiting also gives
  // the host its chance to take in input and to idle when nothing came.
  do {
    if (pc.keyboard.keyWaiting()) {
      ctx.lastKey = pc.keyboard.read();
      applyKey(ctx.lastKey, fontIndex, glyphIndex, ctx.fontTable);
      glyphIndex = clampGlyphIndex(glyphIndex, ctx.fontTable[fontIndex]);
      drawGlyphEditor(ctx, fontIndex, glyphIndex);
      display::presentFrame(pc, ctx.frame);
    }
    Font& font = ctx.fontTable[fontIndex];
    if (font.glyphCount > 0 && (display::mouseLeftDown(pc) || display::mouseRightDown(pc)) &&
        paint(pc, font.glyphs[glyphIndex])) {
      drawGlyphEditor(ctx, fontIndex, glyphIndex);
      display::presentFrame(pc, ctx.frame);
    }
  } while (ctx.lastKey != kEscape);
  display::mouseHide(pc);
  ctx.lastKey = 0;
}

}  // namespace screens
