// Canonical decompositions and the spacing forms of combining marks: what composing an
// accented letter from a base letter and a mark needs (the tool's glyph compose). The
// decompositions are converted from Unicode's UnicodeData.txt at build time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace codemap {

// The full canonical decomposition of `point` (a base and its combining marks, each
// part decomposed again and the marks in canonical order, as NFD gives it for the one
// character): U+01D5 Ǖ -> U+0055 U+0308 U+0304. Empty for a point without one, for
// every point beyond U+FFFF and for the Hangul syllables, which decompose by a rule
// into jamo rather than into a letter and marks.
std::span<const char32_t> decomposition(char32_t point);

// Where a mark sits on its base letter.
enum class MarkPlace : uint8_t { kAbove, kBelow };

// A combining mark's spacing forms, the characters a font draws it as on its own.
struct SpacingMark {
  std::span<const char32_t> candidates;  // in order of preference, never empty
  MarkPlace place;
};

// The spacing forms of combining mark `mark` (U+0301 acute: U+00B4, then U+0027, above),
// none for a mark the composer does not know. The marks known are the grave, acute,
// circumflex, tilde, macron, breve, dot above, diaeresis, ring above, double acute and
// caron above, the cedilla and ogonek below.
std::optional<SpacingMark> spacingMark(char32_t mark);

}  // namespace codemap
