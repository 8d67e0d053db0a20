// Reading and importing an arbitrary Windows font, a FON file (its first face) when it
// begins with "MZ" and an FNT file otherwise, strictly and with --fit: never a crash, a
// hang, a sanitizer report or memory out of proportion to the input, and each outcome
// one that fuzz/import_checks.h accepts.
#include <string>

#include "fuzz/import_checks.h"
#include "interchange/fnt.h"
#include "interchange/font_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool fon = interchange::isMzExecutable(bytes);
  fuzz::checkImport([&](bool fit, fontstore::Font& font) {
    interchange::ImportRequest request;
    request.format = fon ? interchange::FontFormat::kFon : interchange::FontFormat::kFnt;
    if (fon) request.face = 0;
    request.fit = fit;
    return interchange::importFont(bytes, fon ? "f.fon" : "f.fnt", request, font);
  });
  return 0;
}
