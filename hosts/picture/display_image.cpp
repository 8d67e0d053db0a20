#include "hosts/picture/display_image.h"

#include "image/png_file.h"

namespace hosts {
namespace {

// The driver's arrow: 'B' black border, 'W' white, '.' see-through; tip at (0, 0).
// clang-format off
constexpr const char* kArrow[] = {
    "B..........",
    "BB.........",
    "BWB........",
    "BWWB.......",
    "BWWWB......",
    "BWWWWB.....",
    "BWWWWWB....",
    "BWWWWWWB...",
    "BWWWWWWWB..",
    "BWWWWWWWWB.",
    "BWWWWWBBBBB",
    "BWWBWWB....",
    "BWB.BWWB...",
    "BB..BWWB...",
    "B....BWWB..",
    ".....BWWB..",
    "......BB...",
};
// clang-format on

}  // namespace

uint32_t toRgb32(const pc::PaletteEntry& e) { return image::rgb32FromDac(e[0], e[1], e[2]); }

void composePicture(const pc::Video& video, std::span<uint32_t, pc::kPictureBytes> out) {
  std::array<uint32_t, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = toRgb32(video.palette()[i]);
  std::span<const uint8_t> picture = video.memory13();
  for (size_t i = 0; i < out.size(); ++i) out[i] = colours[picture[i]];
}

void composeDisplay(const pc::Video& video, const pc::MouseDriver& mouse,
                    std::span<uint32_t, pc::kPictureBytes> out) {
  composePicture(video, out);
  if (!mouse.cursorVisible()) return;
  const int tipX = mouse.state().x / 2;
  const int tipY = mouse.state().y;
  int row = 0;
  for (const char* line : kArrow) {
    const int y = tipY + row++;
    if (y >= pc::kPictureHeight) break;
    for (int column = 0; line[column] != '\0'; ++column) {
      const int x = tipX + column;
      if (x >= pc::kPictureWidth || line[column] == '.') continue;
      out[static_cast<size_t>(y * pc::kPictureWidth + x)] =
          line[column] == 'W' ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
}

void composeTextScreen(const pc::Video& video,
                       std::span<uint32_t, kTextImageWidth * kTextImageHeight> out) {
  const pc::Palette& standard = pc::defaultPalette();  // entries 0 to 15: the text colours
  const pc::TextScreen cells = video.textScreen();
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      const pc::TextCell cell = cells[static_cast<size_t>(row * pc::kTextColumns + column)];
      const uint32_t ink = toRgb32(standard[cell.attribute & 0x0F]);
      const uint32_t paper = toRgb32(standard[(cell.attribute >> 4) & 0x07]);
      for (int r = 0; r < 16; ++r) {
        const uint8_t bits = video.planeByte(2, 32u * cell.character + static_cast<uint32_t>(r));
        const size_t base = static_cast<size_t>((16 * row + r) * kTextImageWidth + 8 * column);
        for (int k = 0; k < 8; ++k)
          out[base + static_cast<size_t>(k)] = (bits & (0x80 >> k)) ? ink : paper;
      }
    }
  }
}

ImageSize composeScreen(const pc::Video& video, const pc::MouseDriver& mouse, Cursor cursor,
                        std::vector<uint32_t>& pixels) {
  if (video.mode() != pc::kGraphicsMode) {
    constexpr size_t kTextPixels = size_t{kTextImageWidth} * kTextImageHeight;
    pixels.resize(kTextPixels);
    composeTextScreen(video, std::span<uint32_t, kTextPixels>(pixels));
    return {kTextImageWidth, kTextImageHeight};
  }
  pixels.resize(pc::kPictureBytes);
  const std::span<uint32_t, pc::kPictureBytes> out(pixels);
  if (cursor == Cursor::kShown) {
    composeDisplay(video, mouse, out);
  } else {
    composePicture(video, out);
  }
  return {pc::kPictureWidth, pc::kPictureHeight};
}

}  // namespace hosts
