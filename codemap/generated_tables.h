// The tables make_codemap generates at build time (see make_codemap.cpp): the named
// single-byte code maps, converted with the C library's iconv, and the canonical
// decompositions of the Basic Multilingual Plane, from Unicode's UnicodeData.txt. Only
// code_map.cpp and decomposition.cpp read them; everyone else asks their functions.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace codemap::generated {

// In a ByteTable: the code has no character.
inline constexpr uint16_t kNoPoint = 0xFFFF;

// One named map of the codes 0..255: the code point of each, or kNoPoint.
struct ByteTable {
  const char* name;
  std::array<uint16_t, 256> points;
};

// The decomposition of `point`: `length` code points from `start` on in the pool.
struct DecompositionEntry {
  uint16_t point;
  uint16_t start;
  uint8_t length;
};

// The named maps, in the order their names are listed to a user.
std::span<const ByteTable> byteTables();
// Sorted by point; a point without a canonical decomposition is absent.
std::span<const DecompositionEntry> decompositionEntries();
std::span<const char32_t> decompositionPool();

}  // namespace codemap::generated
