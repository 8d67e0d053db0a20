#include "hosts/sdl/nearest_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hosts {

namespace {

// The first target row, of `targetRows`, showing source row `row` or one below it: the
// least dy with dy * sourceRows / targetRows >= row.
int firstTargetRow(int row, int sourceRows, int targetRows) {
  return static_cast<int>((static_cast<long long>(row) * targetRows + sourceRows - 1) / sourceRows);
}

template <int kFactor>
void widen(const uint32_t* from, int width, uint32_t* to) {
  for (int sx = 0; sx < width; ++sx, to += kFactor) {
    for (int i = 0; i < kFactor; ++i) to[i] = from[sx];
  }
}

// One target row of `columns.size()` pixels from source row `from`.
void scaleRow(const uint32_t* from, int sourceWidth, const std::vector<size_t>& columns,
              uint32_t* to) {
  // A whole factor across (the picture at 1x to 4x) is runs of equal pixels.
  const size_t width = columns.size();
  const size_t factor =
      width % static_cast<size_t>(sourceWidth) == 0 ? width / static_cast<size_t>(sourceWidth) : 0;
  switch (factor) {
    case 1:
      std::copy_n(from, width, to);
      return;
    case 2:
      return widen<2>(from, sourceWidth, to);
    case 3:
      return widen<3>(from, sourceWidth, to);
    case 4:
      return widen<4>(from, sourceWidth, to);
    default:
      for (size_t dx = 0; dx < width; ++dx) to[dx] = from[columns[dx]];
  }
}

}  // namespace

Rect scaleNearest(std::span<const uint32_t> source, int sourceWidth, int sourceHeight,
                  const PixelBuffer& target, const Rect& into, int firstRow, int endRow) {
  const auto width = static_cast<size_t>(into.w);
  std::vector<size_t> columns(width);
  for (size_t dx = 0; dx < width; ++dx) {
    columns[dx] = dx * static_cast<size_t>(sourceWidth) / width;
  }
  const int top = firstTargetRow(firstRow, sourceHeight, into.h);
  const int bottom = firstTargetRow(endRow, sourceHeight, into.h);
  const size_t rowBytes = width * sizeof(uint32_t);
  const uint8_t* previous = nullptr;
  int previousRow = 0;
  for (int dy = top; dy < bottom; ++dy) {
    uint8_t* row = target.pixels + static_cast<size_t>(into.y + dy) * target.pitchBytes +
                   static_cast<size_t>(into.x) * sizeof(uint32_t);
    const int sourceRow = static_cast<int>(static_cast<long long>(dy) * sourceHeight / into.h);
    // Rows scaled from the same source row are equal: each after the first is a copy.
    if (previous != nullptr && sourceRow == previousRow) {
      std::memcpy(row, previous, rowBytes);
      continue;
    }
    scaleRow(source.data() + static_cast<size_t>(sourceRow) * static_cast<size_t>(sourceWidth),
             sourceWidth, columns, reinterpret_cast<uint32_t*>(row));
    previous = row;
    previousRow = sourceRow;
  }
  return {into.x, into.y + top, into.w, bottom - top};
}

}  // namespace hosts
