// How the page's events become the program's input, and how large the page draws the
// canvas. The page host (page_host.h) describes each key press of the page in the
// terms of the shared key map (hosts/input/key_map.h) and each pointer event as the
// pointer's driver position through the letterbox (hosts/input/letterbox.h), exactly
// as the window host does with the window's events. Needs no browser, so it is tested
// on its own.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/input/key_map.h"
#include "hosts/input/letterbox.h"
#include "hosts/web/page.h"

namespace hosts {

// The key press of a kKeyDown event. Keys are told by their name (`key`), so the
// layout is honoured; a letter whose name is not a..z (another script's layout) is
// told by its place (`code`). The keypad's keys come with the meaning the browser gave
// them under Num Lock: a digit or '.' is text, any other name a cursor key.
KeyPress pageKeyPress(const PageEvent& event);

// The text a kKeyDown event types (UTF-8): its key name when that is one character and
// Ctrl is not held without Alt (Ctrl+letter is a control byte from the key press; AltGr,
// reported as Ctrl+Alt, types text); empty otherwise. Goes through textBytes.
std::string pageText(const PageEvent& event);

// The pointer as a kPointer event gives it to the mouse driver.
struct PagePointer {
  int x = 0, y = 0;  // driver units
  uint16_t buttons = 0;
  bool operator==(const PagePointer&) const = default;
};
PagePointer pagePointer(const PageEvent& event);

// The canvas's size in CSS pixels in an area of `width` x `height` CSS pixels: the
// picture's natural size at the largest whole scale that fits, but never less than
// kDefaultScale (the page scrolls then).
Rect canvasSize(int width, int height, bool aspect);

}  // namespace hosts
