// Where Ctrl+F5 puts the window's picture and how the file is made: a PNG named
// fontblock-NNN.png (hosts/picture/screenshot_name.h), the first NNN from 000 to 999
// whose name is free, created anew so that no file and no symbolic link already of that
// name is ever written through. The window (sdl_window.h) composes the pixels; the
// rules here need no SDL.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hosts {

// The folder for screenshots: `picturesDir` (the value of $XDG_PICTURES_DIR, or null)
// when it is an absolute path to an existing directory, since a user who sets it has
// said where pictures go; otherwise the directory of `target`, "." for a bare name.
std::string screenshotDirectory(const std::string& target, const char* picturesDir);

// A `width` x `height` picture of 0xFFRRGGBB pixels as the bytes of an RGB PNG file.
// Returns false, with `why` set, when it cannot be encoded.
bool encodePng(int width, int height, std::span<const uint32_t> pixels, std::vector<uint8_t>& png,
               std::string& why);

// Writes `bytes` to a new file in `directory` under the first free screenshot name.
// Returns the line to report on standard error: wroteLine (reporting_file_system.h)
// with the file's full path, or why nothing was saved. A file that cannot be written
// whole is removed again.
std::string saveScreenshotFile(const std::string& directory, std::span<const uint8_t> bytes);

}  // namespace hosts
