// For the font readers' tests: a read glyph's bitmap as rows of '#' (set) and '.'
// (clear), to compare with the picture a fixture was written from. It reads fontfile's
// records, so it lives beside their tests rather than in testkit/.
#pragma once

#include <string>
#include <vector>

#include "fontfile/raster_font.h"

namespace fontfile {

inline std::vector<std::string> rasterPicture(const RasterGlyph& g) {
  std::vector<std::string> out;
  for (int r = 0; r < g.bbxHeight; ++r) {
    std::string row;
    for (int c = 0; c < g.bbxWidth; ++c) row += g.pixel(c, r) ? '#' : '.';
    out.push_back(row);
  }
  return out;
}

}  // namespace fontfile
