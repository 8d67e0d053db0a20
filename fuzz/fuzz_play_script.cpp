// A play script of arbitrary bytes, read as `fontblock-tool play` reads it and played
// against the sample target in memory through the headless host: never a crash, a hang or
// an access out of bounds; the run ends with a status the host or the program gives, the
// target is never written, and a message is never longer than a line may be.
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "hosts/script/script.h"
#include "hosts/script/script_host.h"
#include "sample/sample_file.h"
#include "sample/sample_fonts.h"
#include "testkit/memory_file_system.h"

namespace {

// Events played at most: enough to reach every screen and edit in it, few enough that
// each input runs quickly.
constexpr int kMaxEvents = 2000;

const std::vector<uint8_t>& sampleTarget() {
  static const std::vector<uint8_t> bytes = *sample::makeSampleTarget(sample::makeSampleFonts());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", sampleTarget());
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  hosts::ScriptReader reader(in);
  int events = 0;
  // Snaps are left out: the host writes them to the real disk.
  auto source = [&]() -> io::Result<std::optional<hosts::ScriptEvent>> {
    for (;;) {
      auto e = reader.next();
      if (!e.ok() || !*e) return e;
      FUZZ_REQUIRE((*e)->line >= 1);
      if (++events > kMaxEvents) return std::optional<hosts::ScriptEvent>();
      if ((*e)->kind != hosts::ScriptEvent::Kind::kSnap) return e;
    }
  };
  auto sink = [](std::string_view s) {
    FUZZ_REQUIRE(s.size() <= hosts::kMaxScriptLineBytes + 200);
  };
  hosts::ScriptHost host(fs, source, sink, sink);
  const int status = host.run({"fontblock", "T.DAT"});
  // The host's own statuses, and the program's: ended by Esc, a refusal at start-up, a
  // file error (an OS code, a short read or write), out of memory, Ctrl+Break.
  static const std::set<int> kKnown = {
      0,   1,  hosts::kScriptUnreadable, hosts::kScriptRanOut, hosts::kExpectationFailed, 100, 101,
      203, 255};
  FUZZ_REQUIRE(kKnown.count(status) == 1 || (status > 0 && status < 126));
  FUZZ_REQUIRE(fs.bytes("T.DAT") == sampleTarget());
  return 0;
}
