// libpng's error callbacks, as image/'s reader and writer both hand them over: libpng
// reports an error by calling onPngError, which keeps the message in the PngError given
// as libpng's error pointer and jumps back to the caller's setjmp. Warnings are dropped.
#pragma once

#include <png.h>

#include <cstdio>

namespace image {

struct PngError {
  char message[200] = "";
};

[[noreturn]] inline void onPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(error->message, sizeof error->message, "%s", message);
  png_longjmp(png, 1);
}

inline void onPngWarning(png_structp, png_const_charp) {}

}  // namespace image
