#include "render/text_render.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "charset/builtin_charset.h"
#include "fontstore/glyph_transform.h"
#include "fontstore/text_layout.h"
#include "image/png_file.h"
#include "render/picture_size.h"

namespace render {

namespace {

constexpr uint16_t kSpace = 0x20;
constexpr uint8_t kInk = 1;
constexpr uint8_t kLabel = 2;
constexpr int kCharWidth = 8;
constexpr int kFontGap = 4;  // rows between one font's text and the next font's label

std::string labelOf(const fontstore::Font& font, int index) {
  return "Font " + std::to_string(index) + ": " + font.name.str();
}

int64_t lineWidth(const fontstore::Font& font, const CodeLine& line) {
  int64_t width = 0;
  for (uint16_t code : line) width += fontstore::codeAdvance(font, code);
  return width;
}

struct FontBlock {
  int font;
  std::vector<CodeLine> lines;  // wrapped
  int lineHeight;
  int64_t height;  // label and lines
};

// The text in each font, wrapped, and the picture's size before scaling; 64 bits, as a
// long text's are what the size check is for.
struct Layout {
  std::vector<FontBlock> blocks;
  int64_t width = 0;
  int64_t height = 0;
};

Layout layOut(const fontstore::FontTable& fonts, const RenderRequest& request) {
  Layout layout;
  int64_t textWidth = 0;
  int64_t labelWidth = 0;
  for (int f : request.fonts) {
    const fontstore::Font& font = fonts[static_cast<size_t>(f)];
    FontBlock block{f, {}, fontstore::fontHeight(font), 0};
    for (const CodeLine& line : request.lines) {
      for (CodeLine& part : wrapLine(font, line, request.width)) {
        textWidth = std::max(textWidth, lineWidth(font, part));
        block.lines.push_back(std::move(part));
      }
    }
    if (request.labels) {
      labelWidth = std::max(labelWidth, static_cast<int64_t>(labelOf(font, f).size()) * kCharWidth);
      block.height += charset::kCharsetRows;
    }
    block.height += int64_t{block.lineHeight} * static_cast<int64_t>(block.lines.size());
    layout.height += block.height + (layout.blocks.empty() ? 0 : kFontGap);
    layout.blocks.push_back(std::move(block));
  }
  layout.width =
      std::max<int64_t>({1, request.width, labelWidth, request.width > 0 ? 0 : textWidth});
  layout.height = std::max<int64_t>(1, layout.height);
  return layout;
}

}  // namespace

std::vector<CodeLine> wrapLine(const fontstore::Font& font, const CodeLine& line, int width) {
  if (width <= 0) return {line};
  std::vector<CodeLine> out;
  auto cut = [&](size_t from, size_t to) {
    out.emplace_back(line.begin() + static_cast<long>(from), line.begin() + static_cast<long>(to));
  };
  constexpr size_t kNone = SIZE_MAX;
  size_t start = 0;
  size_t lastSpace = kNone;  // the current line's last space after its first code
  int x = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const int advance = fontstore::codeAdvance(font, line[i]);
    if (x + advance > width && i > start && line[i] == kSpace) {
      cut(start, i);  // the space that would not fit ends the line
      start = i + 1;
      lastSpace = kNone;
      x = 0;
      continue;
    }
    // At most twice: after the last space, then, if the word alone still does not fit
    // (spaces the font lacks take no room), before this glyph.
    while (x + advance > width && i > start) {
      const size_t end = lastSpace != kNone ? lastSpace : i;
      cut(start, end);
      start = lastSpace != kNone ? lastSpace + 1 : i;
      lastSpace = kNone;
      x = 0;
      for (size_t k = start; k < i; ++k) x += fontstore::codeAdvance(font, line[k]);
    }
    if (line[i] == kSpace && i > start) lastSpace = i;
    x += advance;
  }
  if (start < line.size() || out.empty()) cut(start, line.size());
  return out;
}

io::Result<TextPicture> renderText(const fontstore::FontTable& fonts,
                                   const RenderRequest& request) {
  const Layout layout = layOut(fonts, request);
  const int64_t scale = std::max(1, request.scale);
  io::Status fits = checkPictureSize(layout.width * scale, layout.height * scale, kMaxTextPixels);
  if (!fits.ok()) return fits;
  TextPicture picture;
  picture.width_ = static_cast<int>(layout.width);
  picture.height_ = static_cast<int>(layout.height);
  int top = 0;
  for (const FontBlock& block : layout.blocks) {
    const fontstore::Font& font = fonts[static_cast<size_t>(block.font)];
    if (request.labels) {
      picture.bands_.push_back({top, charset::kCharsetRows, &font, labelOf(font, block.font), {}});
      top += charset::kCharsetRows;
    }
    for (const CodeLine& line : block.lines) {
      picture.bands_.push_back({top, block.lineHeight, &font, "", line});
      top += block.lineHeight;
    }
    top += kFontGap;
  }
  return picture;
}

// A label in the built-in set; or the glyphs of a line, each with its top on the line's
// top: the preview's drawGlyphText, cut at the picture's edges instead of running on
// through the frame's addressing.
void TextPicture::drawRow(int y, std::span<uint8_t> row) const {
  std::fill(row.begin(), row.end(), uint8_t{0});
  auto after = std::upper_bound(bands_.begin(), bands_.end(), y,
                                [](int at, const Band& band) { return at < band.top; });
  if (after == bands_.begin()) return;
  const Band& band = *(after - 1);
  const int r = y - band.top;
  if (r >= band.rows) return;  // the gap between fonts
  const auto set = [&](int64_t x, uint8_t colour) {
    if (x >= 0 && x < static_cast<int64_t>(row.size())) row[static_cast<size_t>(x)] = colour;
  };
  if (!band.label.empty()) {
    const auto& shapes = charset::builtinCharset();
    for (size_t k = 0; k < band.label.size(); ++k) {
      const auto c = static_cast<uint8_t>(band.label[k]);
      const uint8_t bits = shapes[static_cast<size_t>(c * charset::kCharsetRows + r)];
      for (int col = 0; col < kCharWidth; ++col) {
        if (bits & (0x80 >> col)) set(static_cast<int64_t>(k) * kCharWidth + col, kLabel);
      }
    }
    return;
  }
  // Laid out a code at a time, so that a code of many glyphs (a dump may give one code
  // to all 800) is never a list of glyphs as long as the text.
  int64_t x = 0;
  for (size_t k = 0; k < band.codes.size() && x < static_cast<int64_t>(row.size()); ++k) {
    const std::span<const uint16_t> code(&band.codes[k], 1);
    int64_t advance = 0;
    for (const fontstore::PlacedGlyph& p : fontstore::layoutText(*band.font, code)) {
      const fontstore::Glyph& g = band.font->glyphs[static_cast<size_t>(p.glyph)];
      if (r < std::min<int>(fontstore::glyphHeight(g), fontstore::kGlyphRows)) {
        for (int c = 0; c < g.width; ++c) {
          if (fontstore::pixel(g, c, r)) set(x + p.x + c, kInk);
        }
      }
      advance += g.width;
    }
    x += advance;
  }
}

std::vector<uint16_t> missingCodes(const fontstore::Font& font, std::span<const CodeLine> lines) {
  std::vector<uint16_t> missing;
  for (const CodeLine& line : lines) {
    for (uint16_t code : line) {
      if (!fontstore::hasCode(font, code) &&
          std::find(missing.begin(), missing.end(), code) == missing.end())
        missing.push_back(code);
    }
  }
  return missing;
}

io::Status writeTextPng(io::File& file, const TextPicture& picture, int scale,
                        const std::array<uint32_t, 3>& colours) {
  const int64_t width = int64_t{picture.width()} * scale;
  const int64_t height = int64_t{picture.height()} * scale;
  io::Status fits = checkPictureSize(width, height, kMaxTextPixels);
  if (!fits.ok()) return fits;
  std::vector<uint8_t> indices(static_cast<size_t>(picture.width()));
  int drawn = -1;  // the row of the picture in `indices`
  return image::writePalettePng(file, static_cast<int>(width), static_cast<int>(height), colours,
                                [&](int y, std::span<uint8_t> row) {
                                  if (y / scale != drawn) {
                                    drawn = y / scale;
                                    picture.drawRow(drawn, indices);
                                  }
                                  for (size_t x = 0; x < row.size(); ++x)
                                    row[x] = indices[x / static_cast<size_t>(scale)];
                                });
}

}  // namespace render
