// The largest picture `render` and the charts of `export` write, and the refusal of a
// larger one, made before anything is allocated or written: sizes come from a text's
// length, a font's glyphs and a scale, so they are computed in 64 bits and checked here.
#pragma once

#include <cstdint>
#include <optional>

#include "io/status.h"

namespace render {

// libpng's limit of a PNG picture's width and of its height (PNG_USER_WIDTH_MAX and
// PNG_USER_HEIGHT_MAX as it is built); a larger one it refuses as "Invalid IHDR data".
inline constexpr int64_t kMaxPictureSide = 1'000'000;

// The most pixels of rendered text: a text picture is held whole (a byte a pixel before
// scaling) and each of its pixels drawn, so this bounds the memory and the time a long
// text or a large --scale takes. A chart is drawn a row at a time and has no such limit.
inline constexpr int64_t kMaxTextPixels = int64_t{1} << 28;

// Ok when a `width` x `height` picture is at most kMaxPictureSide each way and, when
// `maxPixels` is given, has at most that many pixels; otherwise a refusal naming the
// size asked for: "A picture of 4194240 x 832 pixels is too large to write (at most
// 1000000 a side and 268435456 in all); nothing written".
io::Status checkPictureSize(int64_t width, int64_t height, std::optional<int64_t> maxPixels);

}  // namespace render
