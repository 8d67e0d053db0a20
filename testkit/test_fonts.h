// Glyphs and fonts for tests, built from what a test cares about: a glyph's code, width,
// height code and rows, a font's glyphs and name. Everything else is zero, as in a store
// just allocated. And the two look-ups tests make in a font: a glyph by its code, the
// codes in store order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "fontstore/font_store.h"

namespace testkit {

// heightCodes of the height table: 169 -> 13 rows, 6 -> 8, 197 -> 6, 0 -> none.
inline constexpr uint8_t kHeight13 = 169;
inline constexpr uint8_t kHeight8 = 6;
inline constexpr uint8_t kHeight6 = 197;
inline constexpr uint8_t kNoHeight = 0;

// A glyph whose rows from the top are `rows`, the rest clear.
// Requires: at most 13 rows.
fontstore::Glyph glyph(uint16_t code, uint8_t width, uint8_t heightCode,
                       std::initializer_list<uint16_t> rows = {});
// A glyph whose 13 rows all hold `everyRow`, bits past its width and height included.
fontstore::Glyph filledGlyph(uint16_t code, uint8_t width, uint8_t heightCode, uint16_t everyRow);

// A font named `name` holding `glyphs`, in an array of 800 records as the store allocates
// it (the records past them zero).
// Requires: at most 800 glyphs.
fontstore::Font fontOf(const std::vector<fontstore::Glyph>& glyphs, std::string_view name = {});
// A font named `name` whose array holds `glyphs` and no record more, so that a read past
// glyphCount reads outside the array.
fontstore::Font exactFont(std::vector<fontstore::Glyph> glyphs, std::string_view name = {});

// The codes of the glyphs in use, in store order.
std::vector<uint16_t> codesOf(const fontstore::Font& font);

}  // namespace testkit
