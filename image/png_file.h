// PNG files: snapshots of the script host, screenshots of the window and the font
// charts of the tool. Pixels are 0xFFRRGGBB.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "io/files.h"
#include "io/status.h"

namespace image {

// A colour on the DAC's 6-bit scale (0..63 per component) as a 0xFFRRGGBB pixel; a
// 6-bit intensity v becomes v * 255 / 63, rounded down.
uint32_t rgb32FromDac(uint8_t red, uint8_t green, uint8_t blue);

// A text chunk of a PNG file: a keyword of 1 to 79 Latin-1 characters and its text.
struct PngText {
  std::string keyword;
  std::string text;
};

// Fills `row` (the picture's width in pixels) with row `y` of the picture.
using RowSource = std::function<void(int y, std::span<uint32_t> row)>;

// Writes a `width` x `height` (each at least 1) 8-bit RGB PNG to `file` at its position,
// asking `drawRow` for rows 0, 1, ... in turn: only one row is held at a time, however
// large the picture. `texts` go into tEXt chunks before the pixels. Returns the first
// failed write (the rest of the picture is then not drawn), or a refusal with libpng's
// words.
io::Status writePng(io::File& file, int width, int height, const RowSource& drawRow,
                    std::span<const PngText> texts = {});
// The same, handing the file's bytes to `sink` in order; the first failure it returns
// stops the picture and is returned.
using ByteSink = std::function<io::Status(std::span<const uint8_t> bytes)>;
io::Status writePng(const ByteSink& sink, int width, int height, const RowSource& drawRow,
                    std::span<const PngText> texts = {});

// Fills `row` (the picture's width) with the palette indices of row `y`.
using IndexRowSource = std::function<void(int y, std::span<uint8_t> row)>;

// Writes a `width` x `height` (each at least 1) palette PNG of `palette` (1 to 256
// opaque 0xFFRRGGBB colours) to `sink`, in the fewest bits a pixel that hold an index of
// it (1, 2, 4 or 8), asking `drawRow` for the indices (each below palette.size()) of
// rows 0, 1, ... in turn. Decoded, each pixel is its palette colour, as writePng writes
// it. The rest as writePng; the picture is far smaller and faster to write.
io::Status writePalettePng(const ByteSink& sink, int width, int height,
                           std::span<const uint32_t> palette, const IndexRowSource& drawRow,
                           std::span<const PngText> texts = {});
io::Status writePalettePng(io::File& file, int width, int height, std::span<const uint32_t> palette,
                           const IndexRowSource& drawRow, std::span<const PngText> texts = {});

// A `width` x `height` picture of `pixels` as the bytes of an RGB PNG file, in `png`.
// Returns an empty string, or what went wrong.
std::string encodePng(int width, int height, std::span<const uint32_t> pixels,
                      std::vector<uint8_t>& png);

// Writes a `width` x `height` RGB PNG of `pixels` (row by row) to `path` on the disk
// through an io::ReplacingFile: a previous file of that name stays as it was unless the
// whole picture is written. Returns an empty string, or what went wrong.
std::string writePng(const std::string& path, int width, int height,
                     std::span<const uint32_t> pixels);

// Reads an RGB or RGBA PNG into 0xFFRRGGBB pixels. Returns an empty string, or what
// went wrong.
std::string readPng(const std::string& path, int& width, int& height,
                    std::vector<uint32_t>& pixels);

}  // namespace image
