// Pixel transforms of one glyph (shift, flip, invert, clear, bold, another height code),
// for `fontblock-tool glyph ... transform`. Each works on the glyph's visible cell, its
// width x height pixels: what a transform moves out of the cell is lost, and the bits
// outside the cell (columns a narrowed width hides) are left as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fontstore/font_store.h"

namespace fontstore {

// The font's height: the tallest of its glyphs' heights, 0 when none has rows.
int fontHeight(const Font& font);

// Whether a glyph of a font `fontHeight` rows high may take `heightCode`: a code of the
// height table (6, 169, 170, 197) of no more rows than the font's height.
bool allowsHeightCode(int fontHeight, uint8_t heightCode);

enum class GlyphOp : uint8_t {
  kShiftLeft,
  kShiftRight,
  kShiftUp,
  kShiftDown,
  kFlipH,      // mirror left to right
  kFlipV,      // mirror top to bottom
  kInvert,     // every pixel of the cell set <-> clear
  kClear,      // every pixel of the cell clear
  kBold,       // each set pixel also sets its right neighbour; the glyph widens by one
  kSetHeight,  // heightCode = argument
};

struct GlyphTransform {
  GlyphOp op;
  int argument = 1;  // shifts: columns or rows (>= 1); kSetHeight: the height code
};

// The op's word on the command line: "shift-left", "flip-h", "set-height", ...
std::string_view opName(GlyphOp op);
// The op of a word, or none.
std::optional<GlyphOp> opNamed(std::string_view word);
// Whether the op takes an argument: the shifts (optional, 1 by default) and set-height.
bool opTakesArgument(GlyphOp op);
// The op with its argument, as the user would write it: "shift-left 2", "bold".
std::string transformText(const GlyphTransform& t);

// Applies `t` to `g`. Returns the number of set pixels it pushed out of the cell: off an
// edge by a shift, past column 13 by bold (which widens a glyph only while it is
// narrower than 13), below the new height by set-height.
// Requires: t.argument >= 1 for a shift; for kSetHeight a code the caller checked
// (allowsHeightCode).
int applyTransform(Glyph& g, const GlyphTransform& t);

}  // namespace fontstore
