// How the page's events become the program's input, and how large the page draws the
// canvas. Each event of the page is described as the event pump's events
// (hosts/input/event_pump.h), exactly as the window host describes the window's: a key
// press in the terms of the shared key map (hosts/input/key_map.h), a pointer event at
// its canvas point with the picture's place in the canvas (hosts/input/letterbox.h).
// Needs no browser, so it is tested on its own.
#pragma once

#include <vector>

#include "hosts/input/event_pump.h"
#include "hosts/input/letterbox.h"
#include "hosts/web/page.h"

namespace hosts {

// The pump's events that `event` stands for, in order, one at least. A kKeyDown
// event: the text it types, when its key name is one character (kText, with Ctrl and
// Alt as held), then the key press (kKeyDown). Keys are told by their name (`key`), so
// the layout is honoured; a letter whose name is not a..z (another script's layout) is
// told by its place (`code`) while Ctrl is held. The keypad's keys come with the
// meaning the browser gave them under Num Lock: a digit or '.' is text, any other name
// a cursor key. A kPointer event: the pointer at its point with the left and right
// buttons held (kPointerState), the picture letterboxed in the canvas.
std::vector<InputEvent> pageInputEvents(const PageEvent& event);

// The canvas's size in CSS pixels in an area of `width` x `height` CSS pixels: the
// picture's natural size at the largest whole scale that fits, but never less than
// kDefaultScale (the page scrolls then).
Rect canvasSize(int width, int height, bool aspect);

}  // namespace hosts
