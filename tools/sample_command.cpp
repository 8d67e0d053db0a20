#include "tools/sample_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "interchange/replacing_write.h"
#include "sample/sample_file.h"
#include "sample/sample_fonts.h"

namespace tools {

namespace {

struct SampleOptions {
  std::string out;
  bool force = false;
};

int runSample(CommandContext& context, const SampleOptions& options) {
  // sameFile of a name with itself: whether something of that name exists.
  if (!options.force && context.files.sameFile(options.out, options.out)) {
    return reportFailure(context,
                         io::Status::refused(options.out + " exists; nothing written (--force "
                                                           "replaces it)"));
  }
  auto bytes = sample::makeSampleTarget(sample::makeSampleFonts());
  if (!bytes.ok()) return reportFailure(context, bytes.status());
  io::Status s = interchange::writeReplacing(context.files, options.out, "sample", *bytes);
  if (!s.ok()) return reportFailure(context, s);
  // The name is the user's own: only --json reports it.
  return context.json ? printWritten(context, options.out) : 0;
}

}  // namespace

void addSampleCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<SampleOptions>();
  auto* sample = app.add_subcommand("sample", "Write a demo target file");
  sample->add_option("OUT", options->out, "output file")->required();
  sample->add_flag("--force", options->force, "replace OUT if it exists");
  addJsonFlag(*sample, context);
  sample->callback([&context, options] { context.status = runSample(context, *options); });
}

}  // namespace tools
