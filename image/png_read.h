// Reading PNG files from memory, for the tool's import of glyph sheets: any colour type
// and bit depth (palette, grey, RGB, with or without alpha, 1 to 16 bits) made 8-bit
// RGBA pixels, and the one text chunk (tEXt, zTXt or iTXt) the caller asks for with them.
// What the reader holds is bounded by the limits it is given, not by what the file claims.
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
  std::vector<PngText> texts;  // the kept text chunk, when the file has it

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

// What readPng decodes and keeps at most.
struct PngLimits {
  int maxWidth = kMaxPngSide;  // 1..kMaxPngSide
  int maxHeight = kMaxPngSide;
  int64_t maxPixels = kMaxPngPixels;
  // The text chunk kept: the first whose keyword this is; none when empty. Other text
  // chunks are skipped unread.
  std::string_view keyword;
  size_t maxTextBytes = 0;  // of the kept chunk, as stored and as decompressed
};

// Decodes the PNG file `bytes` (read from `fileName`, named in messages), keeping the
// text chunk `limits` names. Ancillary chunks other than tRNS change nothing it decodes
// and are skipped. Refuses, in one line: bytes without the PNG signature ("FILE is not a
// PNG file"), a chunk longer than what is left of the file, a picture wider, taller or
// larger than the limits (before it is decoded), a kept text chunk of more than
// maxTextBytes or that libpng cannot read, and what libpng finds wrong (a bad checksum, a
// cut file).
io::Result<PngPicture> readPng(std::string_view bytes, const std::string& fileName,
                               const PngLimits& limits = {});

}  // namespace image
