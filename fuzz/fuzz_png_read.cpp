// Decoding an arbitrary PNG file with the limits of a sheet: never a crash, a hang, a
// sanitizer report or memory past the budget fuzz.sh sets; a picture within the limits
// with at most the one text chunk asked for, or a one-line refusal that quotes no control
// byte. Every chunk's checksum is made right first, so that mutations reach the chunks.
#include <string>

#include "fontfile/png_sheet.h"
#include "fuzz/fuzz_common.h"
#include "image/png_read.h"
#include "testkit/png_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes =
      testkit::withPngCrcs(std::string(reinterpret_cast<const char*>(data), size));
  image::PngLimits limits;
  limits.maxWidth = fontfile::SheetLayout::largestWidth();
  limits.maxHeight = fontfile::SheetLayout::largestHeight();
  limits.maxPixels = int64_t{1} << 20;
  limits.keyword = fontfile::kSheetKeyword;
  limits.maxTextBytes = fontfile::kMaxLayoutBytes;
  auto picture = image::readPng(bytes, "f.png", limits);
  if (!picture.ok()) {
    FUZZ_REQUIRE(picture.status().isRefused());
    for (char c : picture.status().text()) {
      const auto b = static_cast<unsigned char>(c);
      FUZZ_REQUIRE(b >= 0x20 && !(b >= 0x7F && b < 0xA0));
    }
    return 0;
  }
  FUZZ_REQUIRE(picture->width >= 1 && picture->width <= limits.maxWidth);
  FUZZ_REQUIRE(picture->height >= 1 && picture->height <= limits.maxHeight);
  FUZZ_REQUIRE(int64_t{picture->width} * picture->height <= limits.maxPixels);
  FUZZ_REQUIRE(picture->pixels.size() == size_t(picture->width) * size_t(picture->height));
  FUZZ_REQUIRE(picture->texts.size() <= 1);
  for (const image::PngText& t : picture->texts) {
    FUZZ_REQUIRE(t.keyword == limits.keyword);
    FUZZ_REQUIRE(t.text.size() <= limits.maxTextBytes);
  }
  return 0;
}
