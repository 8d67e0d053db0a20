// The diff of two arbitrary files, each read as a target or a dump file. The input's
// first 3 bytes give the length of file A (modulo what follows them); A is the bytes
// after them up to there, B the rest. The diff refuses, naming no control byte, or
// compares: a file with itself is the same, A against B says what B against A says the
// other way round, and the JSON holds what the text says.
#include <nlohmann/json.hpp>

#include "fuzz/fuzz_common.h"
#include "inspect/file_diff.h"
#include "testkit/memory_file_system.h"

namespace {

void requirePrintable(const std::string& text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    FUZZ_REQUIRE(b == '\n' || (b >= 0x20 && !(b >= 0x7F && b < 0xA0)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t rest = size - 3;
  const size_t lengthA = static_cast<size_t>(data[0] | data[1] << 8 | data[2] << 16) % (rest + 1);
  testkit::MemoryFileSystem fs;
  fs.put("A", std::vector<uint8_t>(data + 3, data + 3 + lengthA));
  fs.put("B", std::vector<uint8_t>(data + 3 + lengthA, data + size));

  auto ab = inspect::diffFiles(fs, "A", "B");
  if (!ab.ok()) {
    FUZZ_REQUIRE(ab.status().isRefused());
    requirePrintable(ab.status().text());
    return 0;
  }
  requirePrintable(ab->text);
  auto ba = inspect::diffFiles(fs, "B", "A");
  FUZZ_REQUIRE(ba.ok() && ba->equal == ab->equal);
  const auto& fontsAB = ab->json["fonts"];
  const auto& fontsBA = ba->json["fonts"];
  for (size_t f = 0; f < fontsAB.size(); ++f) {
    FUZZ_REQUIRE(fontsAB[f]["added"].size() == fontsBA[f]["removed"].size());
    FUZZ_REQUIRE(fontsAB[f]["changed"].size() == fontsBA[f]["changed"].size());
  }
  FUZZ_REQUIRE(ab->json["equal"].get<bool>() == ab->equal);
  const std::string json = ab->json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  FUZZ_REQUIRE(nlohmann::ordered_json::parse(json) == ab->json);
  for (const char* name : {"A", "B"}) {
    auto self = inspect::diffFiles(fs, name, name);
    FUZZ_REQUIRE(self.ok() && self->equal);
  }
  return 0;
}
