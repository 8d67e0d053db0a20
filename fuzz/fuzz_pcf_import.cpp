// Reading and importing an arbitrary PCF file (gzip-compressed or not), strictly and with
// --fit: never a crash, a hang, a sanitizer report or memory out of proportion to the
// input, and each outcome one that fuzz/import_checks.h accepts.
#include <string>

#include "fuzz/import_checks.h"
#include "interchange/font_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::checkImport([&](bool fit, fontstore::Font& font) {
    interchange::ImportRequest request;
    request.format = interchange::FontFormat::kPcf;
    request.fit = fit;
    return interchange::importFont(bytes, "f.pcf", request, font);
  });
  return 0;
}
