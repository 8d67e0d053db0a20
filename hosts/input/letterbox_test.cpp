#include "hosts/input/letterbox.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

TEST(Letterbox, PictureRectKeepsWholeScaleAndShape) {
  struct Case {
    const char* name;
    int width, height;
    bool aspect;
    Rect expected;
  };
  const Case cases[] = {
      {"the default window", 960, 600, false, {0, 0, 960, 600}},
      {"the default window, 4:3", 960, 720, true, {0, 0, 960, 720}},
      {"wider: bars left and right", 1280, 600, false, {160, 0, 960, 600}},
      {"taller: bars above and below", 960, 1000, false, {0, 200, 960, 600}},
      {"between scales: the smaller whole one", 1000, 700, false, {20, 50, 960, 600}},
      {"full HD desktop", 1920, 1080, false, {160, 40, 1600, 1000}},
      {"full HD desktop, 4:3", 1920, 1080, true, {320, 60, 1280, 960}},
      {"exactly 1x", 320, 200, false, {0, 0, 320, 200}},
      {"4:3 does not fit 320 x 200: shrunk to the height", 320, 200, true, {27, 0, 266, 200}},
      {"smaller than 1x, narrow: full width", 160, 200, false, {0, 50, 160, 100}},
      {"smaller than 1x, flat: full height", 300, 100, false, {70, 0, 160, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictureRect(c.width, c.height, c.aspect), c.expected) << c.name;
  }
}

TEST(Letterbox, NaturalSizeAndWholeScale) {
  EXPECT_EQ(naturalSize(3, false), (Rect{0, 0, 960, 600}));
  EXPECT_EQ(naturalSize(2, true), (Rect{0, 0, 640, 480}));
  EXPECT_EQ(wholeScale(960, 600, false), 3);
  EXPECT_EQ(wholeScale(960, 600, true), 2);
  EXPECT_EQ(wholeScale(319, 600, false), 0);
}

TEST(Letterbox, WindowPointsBecomeDriverUnits) {
  struct Case {
    const char* name;
    Rect picture;
    int wx, wy;
    DriverPoint expected;
  };
  const Rect threeX{0, 0, 960, 600};
  const Rect boxed{160, 40, 1600, 1000};  // 5x inside 1920 x 1080
  const Rect tall{0, 0, 960, 720};        // 3x with aspect correction
  const Case cases[] = {
      {"top left pixel", threeX, 0, 0, {0, 0, true}},
      {"inside pixel (24, 84)", threeX, 73, 253, {48, 84, true}},
      {"last window pixel of column 0", threeX, 2, 2, {0, 0, true}},
      {"first window pixel of column 1", threeX, 3, 3, {2, 1, true}},
      {"bottom right pixel", threeX, 959, 599, {638, 199, true}},
      {"right of the picture clamps", threeX, 2000, 300, {638, 100, false}},
      {"left of and above the picture clamp", threeX, -5, -1, {0, 0, false}},
      {"in the left bar", boxed, 100, 540, {0, 100, false}},
      {"first picture pixel after the bar", boxed, 160, 40, {0, 0, true}},
      {"below the picture", boxed, 900, 1079, {296, 199, false}},
      {"4:3: rows 3.6 window pixels high", tall, 0, 719, {0, 199, true}},
      {"4:3: row 100 starts at 360", tall, 0, 360, {0, 100, true}},
      {"4:3: row 99 ends at 359", tall, 0, 359, {0, 99, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(toDriver(c.picture, c.wx, c.wy), c.expected) << c.name;
}

}  // namespace
}  // namespace hosts
