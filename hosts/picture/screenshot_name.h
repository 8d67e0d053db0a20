// The name a screenshot takes: the window saves it in a folder (hosts/sdl/screenshot.h)
// under the first number whose name is free, the page offers it for download
// (hosts/web/page_host.h) under the next number of its own.
#pragma once

#include <string>

namespace hosts {

// "fontblock-NNN.png": `number` in at least three digits, with leading zeros.
// Requires: number >= 0.
std::string screenshotName(int number);

}  // namespace hosts
