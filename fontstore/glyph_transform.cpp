#include "fontstore/glyph_transform.h"

#include <algorithm>
#include <array>

namespace fontstore {

namespace {

constexpr int kRowBits = 16;

struct OpWord {
  GlyphOp op;
  std::string_view word;
};
constexpr std::array<OpWord, 10> kOpWords = {{
    {GlyphOp::kShiftLeft, "shift-left"},
    {GlyphOp::kShiftRight, "shift-right"},
    {GlyphOp::kShiftUp, "shift-up"},
    {GlyphOp::kShiftDown, "shift-down"},
    {GlyphOp::kFlipH, "flip-h"},
    {GlyphOp::kFlipV, "flip-v"},
    {GlyphOp::kInvert, "invert"},
    {GlyphOp::kClear, "clear"},
    {GlyphOp::kBold, "bold"},
    {GlyphOp::kSetHeight, "set-height"},
}};

// The visible cell as a picture of its own: cell[y][x] for x < width, y < height.
struct Cell {
  int width = 0;
  int height = 0;
  std::array<std::array<bool, kRowBits>, kGlyphRows> px{};

  static Cell of(const Glyph& g) {
    Cell c;
    c.width = std::min<int>(g.width, kRowBits);
    c.height = std::min<int>(glyphHeight(g), kGlyphRows);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x)
        c.px[static_cast<size_t>(y)][static_cast<size_t>(x)] = pixel(g, x, y);
    }
    return c;
  }
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           px[static_cast<size_t>(y)][static_cast<size_t>(x)];
  }
  int setCount() const {
    int n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) n += at(x, y);
    }
    return n;
  }
  // Writes the cell into `g`'s rows; the bits outside it stay.
  void storeInto(Glyph& g) const {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) setPixel(g, x, y, at(x, y));
    }
  }
};

// The cell moved by (dx, dy); returns the set pixels that left it.
int shift(Cell& c, int dx, int dy) {
  // Any move of a row's 16 bits or more leaves the cell empty; a greater one would only
  // overflow the coordinates.
  dx = std::clamp(dx, -kRowBits, kRowBits);
  dy = std::clamp(dy, -kRowBits, kRowBits);
  Cell moved = c;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      moved.px[static_cast<size_t>(y)][static_cast<size_t>(x)] = c.at(x - dx, y - dy);
  }
  const int lost = c.setCount() - moved.setCount();
  c = moved;
  return lost;
}

// Bold: widens `g` by one while it is narrower than 13; returns the set pixels of the
// last column when it cannot widen.
int embolden(Glyph& g, Cell& c) {
  const Cell before = c;
  if (g.width < kMaxGlyphWidth) {
    g.width = static_cast<uint8_t>(g.width + 1);
    c.width = std::min<int>(g.width, kRowBits);
  }
  int lost = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x)
      c.px[static_cast<size_t>(y)][static_cast<size_t>(x)] = before.at(x, y) || before.at(x - 1, y);
    lost += before.at(c.width - 1, y) && c.width == before.width;
  }
  return lost;
}

// Rows that leave the cell are cleared and rows that join it start clear, so a height
// changed there and back gives the glyph back without what it lost. Stores `c` in `g`.
int setHeightCode(Glyph& g, Cell& c, uint8_t heightCode) {
  const int rows = std::min<int>(heightTable()[heightCode], kGlyphRows);
  int lost = 0;
  for (int y = rows; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) lost += c.at(x, y);
    c.px[static_cast<size_t>(y)] = {};
  }
  c.storeInto(g);
  for (int y = c.height; y < rows; ++y) {
    for (int x = 0; x < c.width; ++x) setPixel(g, x, y, false);
  }
  g.heightCode = heightCode;
  return lost;
}

}  // namespace

int fontHeight(const Font& font) {
  int height = 0;
  for (const Glyph& g : glyphsInUse(font)) height = std::max<int>(height, glyphHeight(g));
  return height;
}

bool allowsHeightCode(int fontHeight, uint8_t heightCode) {
  const int rows = heightTable()[heightCode];
  return rows > 0 && rows <= fontHeight;
}

std::string_view opName(GlyphOp op) {
  for (const OpWord& w : kOpWords) {
    if (w.op == op) return w.word;
  }
  return "";
}

std::optional<GlyphOp> opNamed(std::string_view word) {
  for (const OpWord& w : kOpWords) {
    if (w.word == word) return w.op;
  }
  return std::nullopt;
}

bool opTakesArgument(GlyphOp op) {
  return op == GlyphOp::kShiftLeft || op == GlyphOp::kShiftRight || op == GlyphOp::kShiftUp ||
         op == GlyphOp::kShiftDown || op == GlyphOp::kSetHeight;
}

std::string transformText(const GlyphTransform& t) {
  std::string text(opName(t.op));
  if (opTakesArgument(t.op)) {
    text += ' ';
    text += std::to_string(t.argument);
  }
  return text;
}

int applyTransform(Glyph& g, const GlyphTransform& t) {
  Cell c = Cell::of(g);
  int lost = 0;
  switch (t.op) {
    case GlyphOp::kShiftLeft:
      lost = shift(c, -t.argument, 0);
      break;
    case GlyphOp::kShiftRight:
      lost = shift(c, t.argument, 0);
      break;
    case GlyphOp::kShiftUp:
      lost = shift(c, 0, -t.argument);
      break;
    case GlyphOp::kShiftDown:
      lost = shift(c, 0, t.argument);
      break;
    case GlyphOp::kFlipH:
      for (auto& row : c.px) std::reverse(row.begin(), row.begin() + c.width);
      break;
    case GlyphOp::kFlipV:
      std::reverse(c.px.begin(), c.px.begin() + c.height);
      break;
    case GlyphOp::kInvert:
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x)
          c.px[static_cast<size_t>(y)][static_cast<size_t>(x)] = !c.at(x, y);
      }
      break;
    case GlyphOp::kClear:
      c.px = {};
      break;
    case GlyphOp::kBold:
      lost = embolden(g, c);
      break;
    case GlyphOp::kSetHeight:
      return setHeightCode(g, c, static_cast<uint8_t>(t.argument));
  }
  c.storeInto(g);
  return lost;
}

}  // namespace fontstore
