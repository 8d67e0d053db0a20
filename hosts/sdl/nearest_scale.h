// Sharp scaling of a true-colour image into a window's pixel buffer, for the window
// host (sdl_window.cpp), which draws the picture into the window's own surface with it
// instead of through a renderer. Needs no SDL, so it is tested without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hosts/input/letterbox.h"

namespace hosts {

// A 32-bit pixel buffer: row y starts `pitchBytes` after row y - 1.
struct PixelBuffer {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  size_t pitchBytes = 0;
};

// Draws source rows firstRow to endRow - 1 of `source` (sourceWidth x sourceHeight
// pixels, rows packed) into the rectangle `into` of `target`, scaled to fill it, each
// target pixel a copy of one source pixel: target point (into.x + dx, into.y + dy)
// shows source pixel (dx * sourceWidth / into.w, dy * sourceHeight / into.h), rounded
// down. For the 320 x 200 picture that is the pixel toDriver maps the point to, so the
// pointer is over the pixel the program is told of; at a whole scale every picture
// pixel becomes a square of equal size. Only the target rows showing those source rows
// are written; returns their rectangle (empty when none). Requires: `into` inside
// `target`, both sizes >= 1, `source` of sourceWidth * sourceHeight pixels,
// 0 <= firstRow <= endRow <= sourceHeight.
Rect scaleNearest(std::span<const uint32_t> source, int sourceWidth, int sourceHeight,
                  const PixelBuffer& target, const Rect& into, int firstRow, int endRow);

}  // namespace hosts
