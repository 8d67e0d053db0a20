// Where the 320 x 200 picture sits in the window, and which picture pixel and mouse
// driver position a point of the window stands for. The window host draws the picture
// into pictureRect, the page host sizes its canvas by it, and both feed toDriver's
// answer to the mouse driver; neither SDL nor a browser is needed here, so the geometry
// is tested on its own.
#pragma once

namespace hosts {

inline constexpr int kDefaultScale = 3;  // window pixels per picture pixel at start
// With aspect correction a picture pixel is 1.2 times taller than wide: the picture
// then fills a 4:3 area of 320 x 240 units instead of 320 x 200.
inline constexpr int kAspectHeight = 240;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The picture's size in window pixels at `scale`: 320 x 200, or 320 x 240 with aspect
// correction, times scale.
Rect naturalSize(int scale, bool aspect);

// The picture's rectangle in a `width` x `height` area, centred with black bars where
// the shapes differ: the largest whole multiple of the natural size that fits, or the
// largest area of the picture's shape when not even the 1x size fits. Requires width,
// height >= 1.
Rect pictureRect(int width, int height, bool aspect);

// The whole scale that pictureRect used for an area, or 0 when it had to shrink.
int wholeScale(int width, int height, bool aspect);

struct DriverPoint {
  int x = 0;            // mouse driver units, 0..639: two per picture column
  int y = 0;            // 0..199, one per picture row
  bool inside = false;  // the point lies on the picture
  bool operator==(const DriverPoint&) const = default;
};

// The mouse driver position of window point (wx, wy): the picture pixel under it,
// clamped to the picture's edges for points outside it.
DriverPoint toDriver(const Rect& picture, int wx, int wy);

}  // namespace hosts
