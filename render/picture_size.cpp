#include "render/picture_size.h"

#include <png.h>

#include <string>

namespace render {

static_assert(kMaxPictureSide == PNG_USER_WIDTH_MAX, "the limit of a width is libpng's");
static_assert(kMaxPictureSide == PNG_USER_HEIGHT_MAX, "the limit of a height is libpng's");

io::Status checkPictureSize(int64_t width, int64_t height, std::optional<int64_t> maxPixels) {
  // Each side is checked before the product, so that it cannot overflow.
  const bool fits = width <= kMaxPictureSide && height <= kMaxPictureSide &&
                    (!maxPixels || width * height <= *maxPixels);
  if (fits) return io::Status();
  std::string limits = "at most " + std::to_string(kMaxPictureSide) + " a side";
  if (maxPixels) limits += " and " + std::to_string(*maxPixels) + " in all";
  return io::Status::refused("A picture of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels is too large to write (" + limits +
                             "); nothing written");
}

}  // namespace render
