// Reading PNG files from memory, for the tool's import of glyph sheets: any colour type
// and bit depth (palette, grey, RGB, with or without alpha, 1 to 16 bits) made 8-bit
// RGBA pixels, and the file's text chunks (tEXt, zTXt, iTXt) with them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/png_file.h"
#include "io/status.h"

namespace image {

// A decoded picture. Pixels are 0xAARRGGBB, row by row from the top; a 16-bit
// component becomes its high byte, a grey one is copied to red, green and blue, and a
// pixel without alpha is opaque (0xFF).
struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<PngText> texts;  // in file order

  uint32_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // The text of the first chunk whose keyword is `keyword`, or nullptr.
  const std::string* text(std::string_view keyword) const;
};

// True when `bytes` begin with the PNG signature.
bool isPng(std::string_view bytes);

// The largest picture readPng decodes, in pixels each way and in all.
inline constexpr int kMaxPngSide = 16384;
inline constexpr int64_t kMaxPngPixels = int64_t{1} << 26;

// Decodes the PNG file `bytes` (read from `fileName`, named in messages). Refuses, in
// one line: bytes without the PNG signature ("FILE is not a PNG file"), a picture wider
// or taller than kMaxPngSide or of more than `maxPixels` pixels (before it is decoded),
// and what libpng finds wrong (a bad checksum, a cut file).
io::Result<PngPicture> readPng(std::string_view bytes, const std::string& fileName,
                               int64_t maxPixels = kMaxPngPixels);

}  // namespace image
