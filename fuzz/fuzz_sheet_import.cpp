// Reading and importing an arbitrary glyph sheet, strictly and with --fit: never a
// crash, a hang, a sanitizer report or memory past the budget fuzz.sh sets, and each
// outcome one that fuzz/import_checks.h accepts. Every chunk's checksum is made right
// first, or almost nothing would get past libpng's check of them.
#include <string>

#include "convert/font_import.h"
#include "fuzz/import_checks.h"
#include "testkit/png_chunks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes =
      testkit::withPngCrcs(std::string(reinterpret_cast<const char*>(data), size));
  fuzz::checkImport([&](bool fit, fontstore::Font& font) {
    convert::ImportRequest request;
    request.format = fontfile::FontFormat::kSheet;
    request.fit = fit;
    return convert::importFont(bytes, "f.png", request, font);
  });
  return 0;
}
