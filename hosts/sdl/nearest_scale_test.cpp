#include "hosts/sdl/nearest_scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc/video.h"

namespace hosts {
namespace {

constexpr uint32_t kUntouched = 0x12345678;

// The picture with every pixel different: 0xFF000000 + its index.
std::vector<uint32_t> distinctPicture() {
  std::vector<uint32_t> picture(pc::kPictureBytes);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0xFF000000u + static_cast<uint32_t>(i);
  return picture;
}

TEST(NearestScale, EachWindowPixelShowsThePicturePixelThePointerThereIsGiven) {
  struct Case {
    const char* name;
    int width, height;
    bool aspect;
    int wholeScale;  // the square each picture pixel must fill, or 0 when not square
  } cases[] = {
      {"default 3x", 960, 600, false, 3},
      {"1x", 320, 200, false, 1},
      {"2x with bars on all sides", 700, 450, false, 2},
      {"fullscreen 4x, bars above and below", 1280, 1024, false, 4},
      {"4:3 at 3x, rows 3.6 pixels high", 960, 720, true, 0},
      {"4:3 shrunk below 1x", 320, 200, true, 0},
      {"shrunk to a narrow window", 300, 500, false, 0},
  };
  const std::vector<uint32_t> picture = distinctPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows padded past the width, as a window surface's may be.
    const int pitchPixels = c.width + 3;
    std::vector<uint32_t> window(static_cast<size_t>(pitchPixels) * static_cast<size_t>(c.height),
                                 kUntouched);
    const PixelBuffer target{reinterpret_cast<uint8_t*>(window.data()), c.width, c.height,
                             static_cast<size_t>(pitchPixels) * sizeof(uint32_t)};
    const Rect r = pictureRect(c.width, c.height, c.aspect);
    EXPECT_EQ(scaleNearest(picture, pc::kPictureWidth, pc::kPictureHeight, target, r, 0,
                           pc::kPictureHeight),
              r);
    int wrong = 0;
    for (int y = 0; y < c.height && wrong < 5; ++y) {
      for (int x = 0; x < pitchPixels && wrong < 5; ++x) {
        const uint32_t got = window[static_cast<size_t>(y * pitchPixels + x)];
        const bool inside = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
        uint32_t want = kUntouched;
        if (inside) {
          const DriverPoint p = toDriver(r, x, y);
          want = picture[static_cast<size_t>(p.y * pc::kPictureWidth + p.x / 2)];
          if (c.wholeScale > 0) {
            const int px = (x - r.x) / c.wholeScale, py = (y - r.y) / c.wholeScale;
            EXPECT_EQ(want, picture[static_cast<size_t>(py * pc::kPictureWidth + px)])
                << "the pointer's pixel is not the square's at (" << x << ", " << y << ")";
          }
        }
        if (got != want) {
          ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << std::hex << got
                        << ", expected " << want;
          ++wrong;
        }
      }
    }
  }
}

TEST(NearestScale, ScalesAnImageOfAnySizeIntoItsRectangle) {
  // The 640 x 400 text screen into a 3x window: each window pixel shows the text pixel
  // at its place (1.5 window pixels a text pixel), and the corners show the corners.
  constexpr int kW = 640, kH = 400;
  std::vector<uint32_t> text(static_cast<size_t>(kW * kH));
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint32_t>(i);
  std::vector<uint32_t> window(960 * 600, kUntouched);
  scaleNearest(text, kW, kH, {reinterpret_cast<uint8_t*>(window.data()), 960, 600, 960 * 4},
               {0, 0, 960, 600}, 0, kH);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 960; ++x) {
      const uint32_t v = window[static_cast<size_t>(y * 960 + x)];
      const int sx = static_cast<int>(v % kW), sy = static_cast<int>(v / kW);
      ASSERT_TRUE(sx * 960 / kW <= x && x < (sx + 1) * 960 / kW + 1 && sy * 600 / kH <= y &&
                  y < (sy + 1) * 600 / kH + 1)
          << "window pixel (" << x << ", " << y << ") shows text pixel (" << sx << ", " << sy
          << ")";
    }
  }
  EXPECT_EQ(window[0], 0u);
  EXPECT_EQ(window[960 * 600 - 1], static_cast<uint32_t>(kW * kH - 1));
}

TEST(NearestScale, DrawsOnlyTheRowsShowingTheSourceRowsAsked) {
  struct Case {
    const char* name;
    int width, height;
    bool aspect;
    int firstRow, endRow;
  } cases[] = {
      {"a text line at 3x", 960, 600, false, 96, 104},
      {"the top row, 4:3", 960, 720, true, 0, 1},
      {"the bottom row, 4:3", 960, 720, true, 199, 200},
      {"rows 3.6 pixels high", 960, 720, true, 17, 23},
      {"no row", 960, 600, false, 50, 50},
      {"a row of a shrunk picture", 300, 500, false, 5, 7},
      {"all rows", 700, 450, false, 0, 200},
  };
  const std::vector<uint32_t> before = distinctPicture();
  std::vector<uint32_t> after = before;
  for (uint32_t& p : after) p ^= 0x00FFFFFF;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> window(static_cast<size_t>(c.width * c.height));
    const PixelBuffer target{reinterpret_cast<uint8_t*>(window.data()), c.width, c.height,
                             static_cast<size_t>(c.width) * sizeof(uint32_t)};
    const Rect r = pictureRect(c.width, c.height, c.aspect);
    scaleNearest(before, pc::kPictureWidth, pc::kPictureHeight, target, r, 0, pc::kPictureHeight);
    const Rect drawn =
        scaleNearest(after, pc::kPictureWidth, pc::kPictureHeight, target, r, c.firstRow, c.endRow);
    // The rows drawn are those whose picture row was asked for, and only they changed.
    Rect want{r.x, r.y, r.w, 0};
    for (int y = r.y; y < r.y + r.h; ++y) {
      const DriverPoint p = toDriver(r, r.x, y);
      const bool asked = p.y >= c.firstRow && p.y < c.endRow;
      if (asked && want.h == 0) want.y = y;
      if (asked) ++want.h;
      for (int x = r.x; x < r.x + r.w; ++x) {
        const DriverPoint q = toDriver(r, x, y);
        const size_t at = static_cast<size_t>(q.y * pc::kPictureWidth + q.x / 2);
        ASSERT_EQ(window[static_cast<size_t>(y * c.width + x)], asked ? after[at] : before[at])
            << "window pixel (" << x << ", " << y << ")";
      }
    }
    if (want.h == 0) want.y = drawn.y;  // an empty rectangle's place does not matter
    EXPECT_EQ(drawn, want);
  }
}

}  // namespace
}  // namespace hosts
