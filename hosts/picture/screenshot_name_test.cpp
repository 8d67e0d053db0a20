#include "hosts/picture/screenshot_name.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

TEST(ScreenshotName, NumberInThreeDigitsAtLeast) {
  struct Case {
    int number;
    const char* name;
  } cases[] = {
      {0, "fontblock-000.png"},
      {7, "fontblock-007.png"},
      {999, "fontblock-999.png"},
      {1000, "fontblock-1000.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(screenshotName(c.number), c.name) << c.number;
}

}  // namespace
}  // namespace hosts
