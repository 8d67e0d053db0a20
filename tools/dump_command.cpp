/*
 * Opens the target, saves its fonts and trailer under the name derived from it, and prints that
 * name. A failed step ends the command through reportFailure, before the next one starts.
 */
#include "tools/dump_command.h"

#include <string>

#include "dumpfile/dump_file.h"
#include "io/derived_name.h"
#include "storefile/open_store.h"

namespace tools {

int runDump(CommandContext& context, const std::string& target) {
  auto t = storefile::openStore(context.files, target, storefile::Accept::kTarget);
  if (!t.ok()) return reportFailure(context, t.status());
  const std::string out = io::derivedName(target, "ppm");
  io::Status s = dumpfile::saveDump(context.files, target, out, t->fonts, t->trailer);
  if (!s.ok()) return reportFailure(context, s);
  return printWritten(context, out);
}

}  // namespace tools
