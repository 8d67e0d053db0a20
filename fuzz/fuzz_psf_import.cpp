// Reading and importing an arbitrary PSF file, its codes from the file's table or by
// index, strictly and with --fit: never a crash, a hang, a sanitizer report or memory
// out of proportion to the input, and each outcome one that fuzz/import_checks.h accepts.
#include <optional>
#include <string>

#include "convert/font_import.h"
#include "fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The last byte's low bit chooses codes by index, so both ways are fuzzed.
  const bool byIndex = size > 0 && (data[size - 1] & 1) != 0;
  fuzz::checkImport(
      [&](bool fit, fontstore::Font& font) {
        convert::ImportRequest request;
        request.format = fontfile::FontFormat::kPsf;
        if (byIndex) request.codes = fontfile::PsfCodes::kIndex;
        request.fit = fit;
        return convert::importFont(bytes, "f.psf", request, font);
      },
      /*readerLines=*/true);
  return 0;
}
