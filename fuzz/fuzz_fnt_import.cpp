// Reading and importing an arbitrary Windows font, a FON file (its first face) when it
// begins with "MZ" and an FNT file otherwise, strictly and with --fit: never a crash, a
// hang, a sanitizer report or memory out of proportion to the input, and each outcome
// one that fuzz/import_checks.h accepts.
#include <string>

#include "convert/font_import.h"
#include "fontfile/fnt.h"
#include "fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool fon = fontfile::isMzExecutable(bytes);
  fuzz::checkImport([&](bool fit, fontstore::Font& font) {
    convert::ImportRequest request;
    request.format = fon ? fontfile::FontFormat::kFon : fontfile::FontFormat::kFnt;
    if (fon) request.face = 0;
    request.fit = fit;
    return convert::importFont(bytes, fon ? "f.fon" : "f.fnt", request, font);
  });
  return 0;
}
