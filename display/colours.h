// The three colours every screen draws with: their palette indices and the DAC values
// the program shows them in. Start-up sets the background and the ink; the text colour
// is whatever the switch to mode 0x13 loads into entry 2, and the program leaves it.
// The tool's PNG charts take the same values, so a chart looks like the screen.
#pragma once

#include <cstdint>

#include "pc/video.h"

namespace display {

// Palette indices.
inline constexpr uint8_t kBackground = 0;  // what clearFrame writes; clear glyph pixels
inline constexpr uint8_t kInk = 1;         // set glyph pixels, the text preview's box
inline constexpr uint8_t kText = 2;  // all text, the editor's outline, the highlight's clear pixels

// Their DAC values: red, green, blue on the 0..63 scale.
inline constexpr pc::PaletteEntry kBackgroundDac = {15, 20, 15};
inline constexpr pc::PaletteEntry kInkDac = {0, 0, 0};
inline constexpr pc::PaletteEntry kTextDac = {0, 42, 0};  // the mode's default; never set

}  // namespace display
