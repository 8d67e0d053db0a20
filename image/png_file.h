// PNG files: snapshots of the script host, screenshots of the window and the font
// charts of the tool. Pixels are 0xFFRRGGBB.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace image {

// A colour on the DAC's 6-bit scale (0..63 per component) as a 0xFFRRGGBB pixel; a
// 6-bit intensity v becomes v * 255 / 63, rounded down.
uint32_t rgb32FromDac(uint8_t red, uint8_t green, uint8_t blue);

// Writes a `width` x `height` RGB PNG. Returns an empty string, or what went wrong.
std::string writePng(const std::string& path, int width, int height,
                     std::span<const uint32_t> pixels);

// Reads an RGB or RGBA PNG into 0xFFRRGGBB pixels. Returns an empty string, or what
// went wrong.
std::string readPng(const std::string& path, int& width, int& height,
                    std::vector<uint32_t>& pixels);

}  // namespace image
