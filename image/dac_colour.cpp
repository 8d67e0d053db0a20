#include "image/png_file.h"

// Kept apart from the PNG code, which needs libpng: the web build has only this.
namespace image {

uint32_t rgb32FromDac(uint8_t red, uint8_t green, uint8_t blue) {
  auto expand = [](uint8_t v) { return static_cast<uint32_t>((v & 0x3F) * 255 / 63); };
  return 0xFF000000u | expand(red) << 16 | expand(green) << 8 | expand(blue);
}

}  // namespace image
