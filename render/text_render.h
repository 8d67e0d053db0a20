// Text drawn with a font as the editor's text preview draws it, for `fontblock-tool
// render`: the glyphs placed by fontstore/text_layout.h (same advance, every glyph's top
// on the line's top, codes the font lacks taking no room), on as many lines as the text
// has, wrapped at a width when asked, and written as a PNG in the colours the caller
// gives (the tool gives the program's own, so a picture looks like the preview).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace render {

// A line of character codes.
using CodeLine = std::vector<uint16_t>;

// `line` broken into lines no wider than `width` columns of `font` (none when width is
// 0): at the last space (code 0x20) that leaves a line fitting, the space itself
// dropped, or else before the glyph that would not fit. A line always keeps its first
// code, so a glyph wider than `width` stands on a line of its own.
std::vector<CodeLine> wrapLine(const fontstore::Font& font, const CodeLine& line, int width);

struct RenderRequest {
  std::vector<CodeLine> lines;  // the text, before wrapping
  std::vector<int> fonts;       // the fonts to draw it with, each under the previous
  bool labels = false;          // each font's text under "Font N: <name>"
  int width = 0;                // wrap at this many columns; 0: the picture fits the text
  int scale = 1;                // the picture will be written at this scale (>= 1)
};

// The text in each font of request.fonts: a label (8 x 16 characters of the built-in
// set) when asked, then the wrapped lines, each as high as the font (its tallest glyph),
// with the first line's top at the top; fonts 4 rows apart. The picture is request.width
// wide (pixels past it cut off) or, without one, as wide as the widest line; at least as
// wide as the widest label, and at least 1 x 1.
//
// A picture holds its layout, not its pixels, and draws a row when asked: its memory
// follows the text's length, whatever its size. It points at the fonts it was made from,
// which must outlive it.
class TextPicture {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  // Draws row `y` (0 <= y < height()) into `row` (width() entries) in palette indices:
  // 0 paper, 1 set glyph pixels, 2 labels.
  void drawRow(int y, std::span<uint8_t> row) const;

 private:
  friend io::Result<TextPicture> renderText(const fontstore::FontTable& fonts,
                                            const RenderRequest& request);
  // A label or a line of text, `rows` high from row `top`.
  struct Band {
    int top = 0;
    int rows = 0;
    const fontstore::Font* font = nullptr;
    std::string label;  // a label's text; empty for a line
    CodeLine codes;     // a line's codes
  };
  std::vector<Band> bands_;  // from the top down, without overlap
  int width_ = 1;
  int height_ = 1;
};

// The picture of request (see TextPicture). Refused, before it is laid out in rows,
// when it is larger at request.scale than checkPictureSize allows with kMaxTextPixels
// (render/picture_size.h).
io::Result<TextPicture> renderText(const fontstore::FontTable& fonts, const RenderRequest& request);

// The codes of `lines` that `font` has no glyph for, each once, in the order they come.
std::vector<uint16_t> missingCodes(const fontstore::Font& font, std::span<const CodeLine> lines);

// Writes `picture`, each pixel `scale` x `scale` (>= 1), as a palette PNG (2 bits a pixel)
// to `file`, one row at a time; `colours` are the 0xFFRRGGBB colours of indices 0, 1
// and 2. Refused, with
// nothing written, when the scaled picture is larger than renderText allows.
io::Status writeTextPng(io::File& file, const TextPicture& picture, int scale,
                        const std::array<uint32_t, 3>& colours);

}  // namespace render
