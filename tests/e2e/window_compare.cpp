// window_compare WINDOW.png PICTURE.png: checks that a screenshot of the window shows
// the picture scaled up by a whole factor with sharp pixels, that is every window pixel
// equal to the picture pixel it covers. The real-window test compares its screenshots
// with the script host's snaps through it. Exit status 0 when they match, 1 when not,
// 2 when a file cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include "image/png_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_compare WINDOW.png PICTURE.png\n");
    return 2;
  }
  auto read = [](const char* path, int& w, int& h, std::vector<uint32_t>& pixels) {
    const std::string why = image::readPng(path, w, h, pixels);
    if (!why.empty()) std::fprintf(stderr, "window_compare: %s: %s\n", path, why.c_str());
    return why.empty();
  };
  int ww = 0, wh = 0, pw = 0, ph = 0;
  std::vector<uint32_t> window, picture;
  if (!read(argv[1], ww, wh, window) || !read(argv[2], pw, ph, picture)) return 2;
  if (pw <= 0 || ph <= 0 || ww % pw != 0 || wh % ph != 0 || ww / pw != wh / ph) {
    std::printf("window %dx%d is not a whole multiple of the picture %dx%d\n", ww, wh, pw, ph);
    return 1;
  }
  const int scale = ww / pw;
  long mismatches = 0;
  for (int y = 0; y < wh; ++y) {
    for (int x = 0; x < ww; ++x) {
      const uint32_t got = window[static_cast<size_t>(y * ww + x)] & 0xFFFFFF;
      const uint32_t want = picture[static_cast<size_t>(y / scale * pw + x / scale)] & 0xFFFFFF;
      if (got == want) continue;
      if (mismatches < 5) {
        std::printf("window pixel (%d, %d) is %06X, picture pixel (%d, %d) is %06X\n", x, y, got,
                    x / scale, y / scale, want);
      }
      ++mismatches;
    }
  }
  if (mismatches > 0) {
    std::printf("%ld of %d window pixels differ (scale %d)\n", mismatches, ww * wh, scale);
    return 1;
  }
  return 0;
}
