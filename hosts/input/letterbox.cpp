#include "hosts/input/letterbox.h"

#include <algorithm>

#include "pc/video.h"

namespace hosts {

namespace {

int logicalHeight(bool aspect) { return aspect ? kAspectHeight : pc::kPictureHeight; }

}  // namespace

Rect naturalSize(int scale, bool aspect) {
  return {0, 0, pc::kPictureWidth * scale, logicalHeight(aspect) * scale};
}

int wholeScale(int width, int height, bool aspect) {
  return std::min(width / pc::kPictureWidth, height / logicalHeight(aspect));
}

Rect pictureRect(int width, int height, bool aspect) {
  const int logicalW = pc::kPictureWidth;
  const int logicalH = logicalHeight(aspect);
  Rect r;
  if (int scale = wholeScale(width, height, aspect); scale >= 1) {
    r.w = logicalW * scale;
    r.h = logicalH * scale;
  } else if (width * logicalH <= height * logicalW) {
    // Narrower than the picture's shape: full width, bars above and below.
    r.w = width;
    r.h = std::max(1, width * logicalH / logicalW);
  } else {
    r.h = height;
    r.w = std::max(1, height * logicalW / logicalH);
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

DriverPoint toDriver(const Rect& picture, int wx, int wy) {
  const int dx = wx - picture.x;
  const int dy = wy - picture.y;
  DriverPoint p;
  p.inside = dx >= 0 && dy >= 0 && dx < picture.w && dy < picture.h;
  // Floor division, so that points left of or above the picture clamp to 0.
  auto pixel = [](int offset, int extent, int pixels) {
    if (offset < 0 || extent <= 0) return 0;
    return std::min(pixels - 1, static_cast<int>(static_cast<long long>(offset) * pixels / extent));
  };
  p.x = 2 * pixel(dx, picture.w, pc::kPictureWidth);
  p.y = pixel(dy, picture.h, pc::kPictureHeight);
  return p;
}

}  // namespace hosts
