// Sample fonts: four demonstration fonts for the sample target file that the tool
// writes, so that the editor can be tried without a real target file. Every glyph is
// drawn from the built-in 8 x 16 character set, cut to its ink and shaped to the
// font's height: a plain 13-row face, an 8-row and a 6-row capitals face, and a wide
// 13-row face. Between them the fonts use every glyph width from 2 to 13.
#pragma once

#include "fontstore/font_store.h"

namespace sample {

// Four demo fonts for the sample target file: distinct readable 16-char names,
// glyphs derived from the built-in character set trimmed to proportional widths.
struct SampleFonts {
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer;
};

// Returns the four fonts, glyph arrays allocated (800 zeroed records each), glyphs in
// code order in several runs of consecutive codes per font, and a trailer holding the
// bytes 0x00 to 0x1F.
SampleFonts makeSampleFonts();

}  // namespace sample
