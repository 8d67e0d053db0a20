#include "sample/sample_fonts.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "charset/builtin_charset.h"

namespace sample {
namespace {

// Rows of the built-in shapes: capitals and ascenders start at row 2 and stand on
// row 11; descenders take rows 12 to 14. Rows 0 and 1 hold little: the accents of
// capitals, the grave accent, the top of the dollar sign.
constexpr int kCapTopRow = 2;
constexpr int kCapRows = 10;
constexpr int kDescenderRows = 3;

constexpr int kMaxInk = fontstore::kMaxGlyphWidth - 1;  // one column is left for the spacing
// A column with a vertical run this long is a stem; the wide face keeps stems and
// the two outer columns one pixel thick and doubles everything else.
constexpr int kStemRun = 3;

// A picture being shaped: rows[y] bit x is pixel (x, y), bit 0 the leftmost column.
struct Bitmap {
  int width = 0;
  std::vector<uint32_t> rows;
};

// Rows firstRow .. firstRow+rowCount-1 of a built-in shape, 8 columns wide.
Bitmap charsetRows(int code, int firstRow, int rowCount) {
  const auto& charset = charset::builtinCharset();
  Bitmap b{8, {}};
  for (int r = firstRow; r < firstRow + rowCount; ++r) {
    uint8_t byte = charset[static_cast<size_t>(charset::kCharsetRows * code + r)];
    uint32_t row = 0;
    for (int x = 0; x < 8; ++x) {
      if (byte & (0x80 >> x)) row |= 1u << x;
    }
    b.rows.push_back(row);
  }
  return b;
}

std::vector<uint32_t> columnsOf(const Bitmap& b) {
  std::vector<uint32_t> columns(static_cast<size_t>(b.width), 0);
  for (size_t y = 0; y < b.rows.size(); ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (b.rows[y] >> x & 1) columns[static_cast<size_t>(x)] |= 1u << y;
    }
  }
  return columns;
}

Bitmap fromColumns(const std::vector<uint32_t>& columns, size_t height) {
  Bitmap b{static_cast<int>(columns.size()), std::vector<uint32_t>(height, 0)};
  for (size_t x = 0; x < columns.size(); ++x) {
    for (size_t y = 0; y < height; ++y) {
      if (columns[x] >> y & 1) b.rows[y] |= 1u << x;
    }
  }
  return b;
}

// Shrinks a sequence of pixel lines (rows, or columns) to `target` lines. The lines
// are cut into `target` runs of neighbours, each run replaced by the one of its lines
// that differs least from the others, with the cuts placed where they lose the fewest
// pixels. Stretches of identical lines (the straight parts of strokes) go first, so
// bars, bowls and the turns of S and 2 survive. Among equally good cuts the most even
// run lengths win, so a lone bar keeps its relative place; among equally good lines
// the sparser one wins, which keeps strokes thin.
std::vector<uint32_t> reduceLines(const std::vector<uint32_t>& lines, size_t target) {
  const size_t n = lines.size();
  if (n <= target) return lines;

  struct Choice {
    int lostPixels = INT_MAX;
    uint32_t line = 0;
  };
  auto bestLine = [&](size_t begin, size_t end) {
    Choice best;
    for (size_t c = begin; c < end; ++c) {
      int lost = 0;
      for (size_t k = begin; k < end; ++k) lost += std::popcount(lines[k] ^ lines[c]);
      if (lost < best.lostPixels ||
          (lost == best.lostPixels && std::popcount(lines[c]) < std::popcount(best.line))) {
        best = {lost, lines[c]};
      }
    }
    return best;
  };

  // cost[k][j]: best way to make k lines of lines[0 .. j); cut[k][j]: where its last run starts.
  constexpr long kNone = LONG_MAX;
  constexpr long kPixelWeight = 1000;  // one lost pixel outweighs any unevenness
  std::vector<std::vector<long>> cost(target + 1, std::vector<long>(n + 1, kNone));
  std::vector<std::vector<size_t>> cut(target + 1, std::vector<size_t>(n + 1, 0));
  cost[0][0] = 0;
  for (size_t k = 1; k <= target; ++k) {
    for (size_t j = k; j <= n; ++j) {
      for (size_t i = k - 1; i < j; ++i) {
        if (cost[k - 1][i] == kNone) continue;
        long length = static_cast<long>(j - i);
        long c = cost[k - 1][i] + kPixelWeight * bestLine(i, j).lostPixels + length * length;
        if (c < cost[k][j]) {
          cost[k][j] = c;
          cut[k][j] = i;
        }
      }
    }
  }
  std::vector<uint32_t> out(target);
  for (size_t k = target, j = n; k > 0; --k) {
    size_t i = cut[k][j];
    out[k - 1] = bestLine(i, j).line;
    j = i;
  }
  return out;
}

Bitmap trimColumns(const Bitmap& b) {
  std::vector<uint32_t> columns = columnsOf(b);
  auto first = std::find_if(columns.begin(), columns.end(), [](uint32_t c) { return c != 0; });
  auto last = std::find_if(columns.rbegin(), columns.rend(), [](uint32_t c) { return c != 0; });
  if (first == columns.end()) return Bitmap{0, std::vector<uint32_t>(b.rows.size(), 0)};
  return fromColumns(std::vector<uint32_t>(first, last.base()), b.rows.size());
}

int longestRun(uint32_t column) {
  int best = 0;
  for (int run = 0; column != 0; column >>= 1) {
    run = (column & 1) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// The wide face: every inner column that is not a stem is doubled, so bars, bowls
// and diagonals stretch while stems and outlines keep their weight.
Bitmap widen(const Bitmap& b) {
  std::vector<uint32_t> columns = columnsOf(b);
  std::vector<uint32_t> wide;
  for (size_t x = 0; x < columns.size(); ++x) {
    wide.push_back(columns[x]);
    bool outer = x == 0 || x + 1 == columns.size();
    if (!outer && longestRun(columns[x]) < kStemRun) wide.push_back(columns[x]);
  }
  return fromColumns(wide, b.rows.size());
}

enum class Descenders { kNone, kFolded, kKept };  // folded: the three rows ORed into one

// How a font turns a built-in shape into its rows: the body (the ten rows of capital
// height) is shrunk to bodyRows, and the descender rows follow as `descenders` says.
struct Shaping {
  int bodyRows;
  Descenders descenders;
  bool wide;
};

// First row a full-height face takes from a shape: the cap line, or higher for a shape
// that reaches above it (the grave accent, the stroke of the dollar sign), as far as
// its lowest row allows. The shrunk faces always start at the cap line, so that their
// body bands line up.
int topRow(int code) {
  int top = -1;
  int bottom = -1;
  for (int r = 0; r < charset::kCharsetRows; ++r) {
    if (charset::builtinCharset()[static_cast<size_t>(charset::kCharsetRows * code + r)] != 0) {
      if (top < 0) top = r;
      bottom = r;
    }
  }
  if (top < 0 || top >= kCapTopRow) return kCapTopRow;
  return std::max(top, bottom - (kCapRows + kDescenderRows) + 1);
}

Bitmap shape(int code, const Shaping& s) {
  const bool fullHeight = s.bodyRows == kCapRows && s.descenders == Descenders::kKept;
  const int top = fullHeight ? topRow(code) : kCapTopRow;
  Bitmap body = charsetRows(code, top, kCapRows);
  body.rows = reduceLines(body.rows, static_cast<size_t>(s.bodyRows));
  if (s.descenders != Descenders::kNone) {
    Bitmap descender = charsetRows(code, top + kCapRows, kDescenderRows);
    if (s.descenders == Descenders::kFolded) {
      uint32_t folded = 0;
      for (uint32_t row : descender.rows) folded |= row;
      descender.rows = {folded};
    }
    body.rows.insert(body.rows.end(), descender.rows.begin(), descender.rows.end());
  }
  Bitmap b = trimColumns(body);
  if (s.wide) b = widen(b);
  if (b.width > kMaxInk) {
    b = fromColumns(reduceLines(columnsOf(b), static_cast<size_t>(kMaxInk)), b.rows.size());
  }
  return b;
}

// A run of consecutive codes whose shapes are consecutive built-in codes.
struct Run {
  uint16_t firstCode;
  uint16_t lastCode;
  uint8_t firstShape;
};

struct Recipe {
  const char* name;  // exactly 16 characters
  uint8_t heightCode;
  Shaping shaping;
  uint8_t spaceWidth;  // width of a shape without ink
  std::vector<Run> runs;
};

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> kRecipes = {
      {"Sample Text 13  ",
       169,
       {kCapRows, Descenders::kKept, false},
       4,
       {{0x20, 0x7E, 0x20}, {0x80, 0x8D, 0x80}, {0x2591, 0x2593, 0xB0}}},
      {"Sample Caps 8   ",
       6,
       {7, Descenders::kFolded, false},
       4,
       {{0x20, 0x2E, 0x20}, {0x30, 0x39, 0x30}, {0x41, 0x5A, 0x41}}},
      {"Sample Tiny 6   ",
       197,
       {6, Descenders::kNone, false},
       3,
       {{0x20, 0x2B, 0x20}, {0x2D, 0x3A, 0x2D}, {0x3F, 0x5A, 0x3F}}},
      {"Sample Wide 13  ",
       170,
       {kCapRows, Descenders::kKept, true},
       7,
       {{0x20, 0x39, 0x20}, {0x41, 0x5A, 0x41}, {0x61, 0x7A, 0x61}}},
  };
  return kRecipes;
}

fontstore::Glyph makeGlyph(uint16_t code, int shapeCode, const Recipe& recipe) {
  Bitmap b = shape(shapeCode, recipe.shaping);
  fontstore::Glyph g{};
  g.code = code;
  g.heightCode = recipe.heightCode;
  g.width = b.width == 0 ? recipe.spaceWidth
                         : static_cast<uint8_t>(std::clamp(b.width + 1, fontstore::kMinGlyphWidth,
                                                           fontstore::kMaxGlyphWidth));
  const int height = fontstore::glyphHeight(g);
  assert(b.rows.size() == static_cast<size_t>(height) &&
         "a recipe's shaping must give its font's height");
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      fontstore::setPixel(g, x, y, (b.rows[static_cast<size_t>(y)] >> x & 1) != 0);
    }
  }
  return g;
}

}  // namespace

SampleFonts makeSampleFonts() {
  SampleFonts sample{};
  fontstore::allocateGlyphArrays(sample.fonts);
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    const Recipe& recipe = recipes()[static_cast<size_t>(f)];
    fontstore::Font& font = sample.fonts[static_cast<size_t>(f)];
    font.name.assign(recipe.name);
    for (const Run& run : recipe.runs) {
      for (int code = run.firstCode; code <= run.lastCode; ++code) {
        int shapeCode = run.firstShape + (code - run.firstCode);
        font.glyphs[font.glyphCount++] = makeGlyph(static_cast<uint16_t>(code), shapeCode, recipe);
      }
    }
  }
  for (size_t i = 0; i < sample.trailer.size(); ++i) sample.trailer[i] = static_cast<uint8_t>(i);
  return sample;
}

}  // namespace sample
