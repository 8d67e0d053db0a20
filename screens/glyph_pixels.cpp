#include "screens/glyph_pixels.h"

namespace screens {

void drawGlyphPixels(display::FrameBuffer& frame, const fontstore::Glyph& glyph, int x, int y,
                     uint8_t ink, int clearColour) {
  const int width = glyph.width;
  const int height = fontstore::glyphHeight(glyph);
  const int frameBytes = static_cast<int>(frame.size());
  for (int r = 0; r < height; ++r) {
    const int rowStart = (y + r) * display::kFrameWidth + x;
    if (rowStart >= frameBytes) break;  // every later row starts further on
    for (int c = 0; c < width; ++c) {
      const int index = rowStart + c;
      if (index < 0) continue;
      if (index >= frameBytes) break;
      if (fontstore::pixel(glyph, c, r)) {
        frame[static_cast<size_t>(index)] = ink;
      } else if (clearColour != kNoBackground) {
        frame[static_cast<size_t>(index)] = static_cast<uint8_t>(clearColour);
      }
    }
  }
}

}  // namespace screens
