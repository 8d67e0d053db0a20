#include "hosts/sdl/nearest_scale.h"

#include <cstring>
#include <vector>

namespace hosts {

void scaleNearest(std::span<const uint32_t> source, int sourceWidth, int sourceHeight,
                  const PixelBuffer& target, const Rect& into) {
  const auto width = static_cast<size_t>(into.w);
  std::vector<size_t> columns(width);
  for (size_t dx = 0; dx < width; ++dx) {
    columns[dx] = dx * static_cast<size_t>(sourceWidth) / width;
  }
  const size_t rowBytes = width * sizeof(uint32_t);
  const uint8_t* previous = nullptr;
  int previousRow = -1;
  for (int dy = 0; dy < into.h; ++dy) {
    uint8_t* row = target.pixels + static_cast<size_t>(into.y + dy) * target.pitchBytes +
                   static_cast<size_t>(into.x) * sizeof(uint32_t);
    const int sourceRow = static_cast<int>(static_cast<long long>(dy) * sourceHeight / into.h);
    // Rows scaled from the same source row are equal: each after the first is a copy.
    if (sourceRow == previousRow) {
      std::memcpy(row, previous, rowBytes);
      continue;
    }
    const uint32_t* from =
        source.data() + static_cast<size_t>(sourceRow) * static_cast<size_t>(sourceWidth);
    auto* to = reinterpret_cast<uint32_t*>(row);
    for (size_t dx = 0; dx < width; ++dx) to[dx] = from[columns[dx]];
    previous = row;
    previousRow = sourceRow;
  }
}

}  // namespace hosts
