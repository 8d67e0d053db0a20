// The glyph picker, called by the text preview: a chart of every glyph of one font at
// natural size, packed in lines from the top left, in which the user highlights one
// glyph with the keyboard and takes it with Enter or cancels with Escape. It only
// reads the font store. pickGlyph itself is declared in screens/screens.h.
//
// A chart taller than the 200 rows of the screen is scrolled vertically so that the
// line holding the highlighted glyph is always in view; one that fits never moves.
#pragma once

#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "fontstore/chart_layout.h"
#include "fontstore/font_store.h"

namespace screens {

// pickGlyph's result for a cancel (and for Enter in a font without glyphs).
inline constexpr uint16_t kPickCancelled = 0xFFFF;

// Draws every glyph of `font` at its place, chart row `scrollTop` at frame row 0: set
// pixels 1, clear pixels 2 for the glyph `selectedIndex` and 0 for the others. Only
// glyph cells are written, and only their rows that fall inside the frame.
void drawGlyphChart(display::FrameBuffer& frame, const fontstore::Font& font,
                    const fontstore::ChartLayout& layout, uint16_t selectedIndex, int scrollTop);

}  // namespace screens
