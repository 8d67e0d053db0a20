#include "tools/sample_command.h"

#include <string>

#include "io/replacing_write.h"
#include "sample/sample_file.h"
#include "sample/sample_fonts.h"

namespace tools {

int runSample(CommandContext& context, const SampleOptions& options) {
  // sameFile of a name with itself: whether something of that name exists.
  if (!options.force && context.files.sameFile(options.out, options.out)) {
    return reportFailure(context,
                         io::Status::refused(options.out + " exists; nothing written (--force "
                                                           "replaces it)"));
  }
  auto bytes = sample::makeSampleTarget(sample::makeSampleFonts());
  if (!bytes.ok()) return reportFailure(context, bytes.status());
  io::Status s = io::writeReplacing(context.files, options.out, "sample", *bytes);
  if (!s.ok()) return reportFailure(context, s);
  // The name is the user's own: only --json reports it.
  return context.json ? printWritten(context, options.out) : 0;
}

}  // namespace tools
