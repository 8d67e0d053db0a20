/*
 * Reads text back out of a picture by comparing 8 by 16 pixel cells with the character shapes.
 * Only pixels of the given colour count as set, so text in other colours is not recognised as
 * such.
 */
#include "testkit/picture_text.h"

#include <algorithm>
#include <array>

namespace testkit {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kCells = pc::kPictureWidth / kCellWidth;

char readCell(std::span<const uint8_t> picture, pc::CharShapes shapes, uint8_t colour, int x0,
              int y0) {
  std::array<uint8_t, kCellHeight> rows{};
  for (int r = 0; r < kCellHeight; ++r) {
    for (int k = 0; k < kCellWidth; ++k) {
      // Pixels outside the picture count as unset; the leftmost pixel of a row goes to bit 7.
      const size_t at = static_cast<size_t>((y0 + r) * pc::kPictureWidth + x0 + k);
      if (at < picture.size() && picture[at] == colour)
        rows[static_cast<size_t>(r)] |= static_cast<uint8_t>(0x80 >> k);
    }
  }
  auto fits = [&](int code) {
    return std::equal(rows.begin(), rows.end(),
                      shapes.begin() + static_cast<std::ptrdiff_t>(kCellHeight * code));
  };
  // Printable codes go first, so a shape shared with a control code is reported as the printable
  // one.
  for (int code = ' '; code < 127; ++code) {
    if (fits(code)) return static_cast<char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    if (fits(code)) return static_cast<char>(code);
  }
  return '?';
}

}  // namespace

std::vector<std::string> pictureText(std::span<const uint8_t> picture, pc::CharShapes shapes,
                                     uint8_t colour, int firstY, int lines) {
  std::vector<std::string> out;
  for (int l = 0; l < lines; ++l) {
    std::string line;
    for (int c = 0; c < kCells; ++c)
      line += readCell(picture, shapes, colour, c * kCellWidth, firstY + l * kCellHeight);
    // On a line of spaces the search gives npos, and npos + 1 wraps to 0, which erases the whole
    // line.
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(line);
  }
  return out;
}

std::string joinedText(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    // Skipping empty lines avoids doubled spaces.
    if (line.empty()) continue;
    if (!out.empty()) out += ' ';
    out += line;
  }
  return out;
}

}  // namespace testkit
