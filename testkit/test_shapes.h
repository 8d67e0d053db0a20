// Character shapes for tests: every code has its own rows, except the space, which is
// blank as in a real character generator. Byte 16 c + r is row r of code c.
#pragma once

#include <array>
#include <cstdint>

namespace testkit {

inline std::array<uint8_t, 4096> testShapes() {
  std::array<uint8_t, 4096> shapes{};
  for (int c = 0; c < 256; ++c) {
    if (c == ' ') continue;
    for (int r = 0; r < 16; ++r) {
      shapes[static_cast<size_t>(16 * c + r)] =
          static_cast<uint8_t>((c * 7 + r * 29 + 3) ^ (r << 4));
    }
  }
  return shapes;
}

}  // namespace testkit
