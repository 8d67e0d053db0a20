#include "tools/rebuilt_output.h"

#include <vector>

#include "codec/rebuild.h"
#include "io/derived_name.h"

namespace tools {

using namespace interchange;  // NOLINT(google-build-using-namespace)

namespace {

// The rebuild names its output after the target, so the target is shown to it as
// kTargetStandIn, whose derived name is kOutputStandIn. Mapping the real target's own
// derived name instead would fail for a target named like "FONTS.new", whose derived
// name is the target itself.
const std::string kTargetStandIn = "<target>.dat";
const std::string kOutputStandIn = "<target>.new";

}  // namespace

io::Status RenamingFileSystem::realNames(const io::Status& status) const {
  if (status.ok()) return status;
  std::string text = status.text();
  for (const auto& [from, to] : names_) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return status.isFileError() ? io::Status::fileError(status.code(), text)
                              : io::Status::refused(text);
}

io::Result<std::string> writeRebuiltTo(io::FileSystem& files, const std::string& target,
                                             LoadedTarget& loaded, const std::string& out) {
  std::vector<uint8_t> frame(64000);
  if (out.empty()) {
    return codec::writeRebuiltFile(files, target, loaded.positions, loaded.fonts, loaded.trailer,
                                   frame);
  }
  // The rebuild's own check that its output is not the target covers `out` too.
  RenamingFileSystem renamed(files, {{kTargetStandIn, target}, {kOutputStandIn, out}});
  auto written = codec::writeRebuiltFile(renamed, kTargetStandIn, loaded.positions, loaded.fonts,
                                         loaded.trailer, frame);
  if (!written.ok()) return renamed.realNames(written.status());
  return out;
}

}  // namespace tools
