// Text read back off a 320 x 200 picture, for tests that check what a screen says (a
// notice's words) without comparing whole frames: each 8 x 16 cell of a line is matched
// against the character shapes the program drew with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/video.h"

namespace testkit {

// The lines of text whose cells have their top at `firstY`, `firstY` + 16, ... (`lines`
// of them), 40 cells each from x = 0, read in `colour`: a cell reads as the first
// printable character (then any code) whose shape it shows, '?' when none fits. Trailing
// blanks are dropped; a line with nothing on it is empty.
std::vector<std::string> pictureText(std::span<const uint8_t> picture, pc::CharShapes shapes,
                                     uint8_t colour, int firstY, int lines);

// The lines above that are not empty, joined with single spaces: the text of a notice
// wrapped at spaces, as one string again.
std::string joinedText(const std::vector<std::string>& lines);

}  // namespace testkit
