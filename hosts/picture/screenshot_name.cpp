#include "hosts/picture/screenshot_name.h"

#include <cstdio>

namespace hosts {

std::string screenshotName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "fontblock-%03d.png", number);
  return name;
}

}  // namespace hosts
