// Importing arbitrary bytes as `import` without --format does: decompressed when they are
// gzip, their format told by their first bytes through the table of formats, strictly
// and with --fit: never a crash, a hang, a sanitizer report or memory out of proportion
// to the input, and each outcome one that fuzz/import_checks.h accepts.
#include <string>

#include "convert/font_import.h"
#include "fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::checkImport(
      [&](bool fit, fontstore::Font& font) {
        convert::ImportRequest request;
        request.fit = fit;
        return convert::importFont(bytes, "f", request, font);
      },
      /*readerLines=*/true);
  return 0;
}
