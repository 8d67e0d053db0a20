// Reading and importing an arbitrary BDF file, strictly and with --fit: never a crash, a
// hang, a sanitizer report or memory out of proportion to the input, and each import
// what fuzz/import_checks.h requires.
#include <string>
#include <string_view>

#include "convert/fit.h"
#include "fuzz/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz::checkImport([&](bool fit, fontstore::Font& font) {
    return convert::importBdf(text, "f.bdf", fit, font);
  });
  return 0;
}
