#include "tools/rebuild_command.h"

#include <string>
#include <vector>

#include "codec/rebuild.h"
#include "io/derived_name.h"
#include "storefile/open_store.h"

namespace tools {

int runRebuild(CommandContext& context, const std::string& target) {
  auto t = storefile::openStore(context.files, target, storefile::Accept::kTarget);
  if (!t.ok()) return reportFailure(context, t.status());
  std::vector<uint8_t> frame(64000);
  const std::string out = io::derivedName(target, "new");
  io::Status s = codec::writeRebuiltFile(context.files, target, out, t->positions, t->fonts,
                                         t->trailer, frame);
  if (!s.ok()) return reportFailure(context, s);
  return printWritten(context, out);
}

}  // namespace tools
