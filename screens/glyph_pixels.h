// Drawing one glyph of the font store at natural size into the frame buffer: the
// common step of the editor's strip, the picker's chart and the preview's text.
#pragma once

#include <cstdint>

#include "display/frame.h"
#include "fontstore/font_store.h"

namespace screens {

// drawGlyphPixels's clearColour for glyphs whose clear pixels are not drawn.
inline constexpr int kNoBackground = -1;

// Draws `glyph`'s width x height pixels with its top left at (x, y): set pixels in
// `ink`, clear ones in `clearColour` unless it is kNoBackground; a glyph wider than 16
// columns shows its columns from 16 on as clear (fontstore::pixel). A pixel goes to byte
// 320 (y + r) + x + c, so x may run past column 319 and continue on the next row; a
// byte before the start or past the end of the buffer is not written.
void drawGlyphPixels(display::FrameBuffer& frame, const fontstore::Glyph& glyph, int x, int y,
                     uint8_t ink, int clearColour);

}  // namespace screens
