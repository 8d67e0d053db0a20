// The font store: the one in-memory model of the four fonts. The codec fills it from
// the target file and re-encodes it, the dump file saves it byte for byte, and the
// screens read and change it in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fontstore {

inline constexpr int kFontCount = 4;
inline constexpr int kMaxGlyphs = 800;  // records per glyph array
inline constexpr int kGlyphRows = 13;   // the greatest height
inline constexpr int kNameLength = 16;

// One glyph, exactly as the dump file stores it:
// code(2) rowOffset(2) width(1) heightCode(1) rows(13 x 2), little-endian, no padding.
// Pixel (x, y) is set when bit x of rows[y] is 1, for x < width and y < height.
struct Glyph {
  uint16_t code;
  uint16_t rowOffset;  // start row in its width's bitmap section, as the last rebuild set it
  uint8_t width;
  uint8_t heightCode;  // height is heightTable()[heightCode]
  uint16_t rows[kGlyphRows];
};
static_assert(sizeof(Glyph) == 32, "Glyph must be the 32-byte record of the dump file");
static_assert(offsetof(Glyph, rows) == 6);

// A length-prefixed string of at most 16 characters: one length byte and 16 character
// bytes. Positions beyond the length keep whatever bytes they hold (the dump file
// writes them too).
struct FontName {
  uint8_t length = 0;
  std::array<uint8_t, kNameLength> chars{};

  std::string str() const {
    return std::string(reinterpret_cast<const char*>(chars.data()),
                       length <= kNameLength ? length : kNameLength);
  }
  // Assigns `text`, cut to 16 characters.
  void assign(std::string_view text) {
    length = static_cast<uint8_t>(text.size() < kNameLength ? text.size() : kNameLength);
    // An empty view may have no data at all, which memcpy must not be given.
    if (length > 0) std::memcpy(chars.data(), text.data(), length);
  }
};

struct Font {
  FontName name;
  uint16_t glyphCount = 0;  // glyphs[0 .. glyphCount-1] are in use
  // Room for 800 records once allocateGlyphArrays has run; empty before.
  std::vector<Glyph> glyphs;
};

using FontTable = std::array<Font, kFontCount>;

// The glyphs in use, glyphs[0 .. glyphCount-1], cut where the array ends: a glyphCount
// beyond the records the array holds (a dump file may give more than 800, an array may
// not be allocated yet) reads nothing outside it.
std::span<const Glyph> glyphsInUse(const Font& font);
std::span<Glyph> glyphsInUse(Font& font);

// The first glyph in use with `code`, in glyph order; null when none has it.
const Glyph* findGlyph(const Font& font, uint16_t code);
Glyph* findGlyph(Font& font, uint16_t code);

// The 32 bytes that follow the run records in the font block. They mean nothing to
// this system; loading fills them, the rebuild writes them back and the dump file
// carries them with the fonts.
using RunTableTrailer = std::array<uint8_t, 32>;

// Height in pixel rows for each heightCode: 6 -> 8, 169 -> 13, 170 -> 13, 197 -> 6,
// every other code -> 0.
using HeightTable = std::array<uint8_t, 256>;
HeightTable buildHeightTable();
// The table, built once.
const HeightTable& heightTable();

inline uint8_t glyphHeight(const Glyph& g) { return heightTable()[g.heightCode]; }

// What is true of every glyph the font block can hold: a width of 2 to 13 columns and
// a height of 13, 8 or 6 rows.
inline constexpr int kMinGlyphWidth = 2;
inline constexpr int kMaxGlyphWidth = 13;
inline constexpr std::array<int, 3> kGlyphHeights = {13, 8, 6};
inline constexpr bool isGlyphWidth(int width) {
  return width >= kMinGlyphWidth && width <= kMaxGlyphWidth;
}
// The glyph editor's width keys (and the studio's Wider and Narrower) stay within 1..15,
// a wider range than the block holds: the rebuild refuses the widths outside 2..13.
inline constexpr int kMinEditWidth = 1;
inline constexpr int kMaxEditWidth = 15;
inline constexpr bool isGlyphHeight(int height) {
  return height == kGlyphHeights[0] || height == kGlyphHeights[1] || height == kGlyphHeights[2];
}
// The height code new glyphs of `height` rows get: 13 -> 169, 8 -> 6, 6 -> 197; 0 (no
// height) for any other height.
uint8_t defaultHeightCode(int height);
// The height code for new glyphs of `height` rows in `font`: the one most of its glyphs
// of that height have (the lowest on a tie), else the default (13 -> 169, 8 -> 6,
// 6 -> 197).
uint8_t heightCodeFor(const Font& font, int height);

// The refusals of what the font block cannot hold, the limits in the same words
// wherever they are refused. `subject` names what is refused, as the caller says it.
// "<subject>; the font block holds widths 2 to 13"; `holder` may name another that needs
// them ("a rebuild needs").
std::string widthRefusal(std::string_view subject,
                         std::string_view holder = "the font block holds");
// "<subject>; the font block holds heights 6, 8 and 13".
std::string heightRefusal(std::string_view subject);
// "The font holds 800 glyphs, as many as it can; glyph 0x0041 <outcome>", `outcome`
// saying what did not happen to `code` ("was not added").
std::string fullFontRefusal(uint16_t code, std::string_view outcome);

// Pixel (x, y) of the 16-bit rows: bit x of rows[y]. Columns from 16 on read as clear
// and ignore writes; width and height are the caller's to check.
// Requires: 0 <= y < kGlyphRows, x >= 0.
inline bool pixel(const Glyph& g, int x, int y) { return x < 16 && ((g.rows[y] >> x) & 1) != 0; }
inline void setPixel(Glyph& g, int x, int y, bool set) {
  if (x >= 16) return;
  const auto bit = static_cast<uint16_t>(1u << x);
  g.rows[y] = static_cast<uint16_t>(set ? (g.rows[y] | bit) : (g.rows[y] & ~bit));
}

// True when both glyphs show the same pixels: rows below a's height, columns below a's
// width (a row holds 16). Bits a narrowed width hides do not count.
bool sameVisiblePixels(const Glyph& a, const Glyph& b);
// Code, width, height code and visible pixels alike: the glyph as a user sees it.
bool sameVisibleGlyph(const Glyph& a, const Glyph& b);

// Character codes and bytes as upper-case hexadecimal text, one function per form the
// program and the tool print.
// A code in messages: "0x0041", four digits at least. Takes codes wider than a glyph's
// 16 bits too, as a BDF file may give them: "0x10000".
std::string codeText(uint64_t code);
// Four digits at least, no prefix: "0041" (BDF glyph names).
std::string codeDigits(uint16_t code);
// Two digits at least, no prefix: "41", "141" (the codes under a chart's glyphs).
std::string shortCodeDigits(uint16_t code);
// Exactly two digits, high first: 10 -> "0A" (the glyph editor's "Char ID: 01 41", the
// bytes of a BDF bitmap row).
std::string hexByte(uint8_t value);

// A code as a user types it: decimal ("65") or hexadecimal after 0x or 0X ("0x41"), from
// 0 to 0xFFFF. None for anything else: no digits, a sign, a space, a greater value.
std::optional<uint16_t> parseCode(std::string_view text);
// What a user who typed `given` where `where` takes a code is told: "--glyph takes a code
// from 0 to 65535 (65 or 0x41), not A". `more` follows the code's form, for what else
// `where` takes (" or all").
std::string codeUsage(std::string_view where, std::string_view given, std::string_view more = "");

// Gives every font a glyph array of 800 records. The records are zero-filled, so that
// the dump file never carries leftover heap contents.
void allocateGlyphArrays(FontTable& table);

// The font index after + (next) and - (previous), wrapping modulo 4.
inline uint8_t nextFont(uint8_t f) { return static_cast<uint8_t>((f + 1) % kFontCount); }
inline uint8_t previousFont(uint8_t f) {
  return static_cast<uint8_t>((f + kFontCount - 1) % kFontCount);
}

}  // namespace fontstore
