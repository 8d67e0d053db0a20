#include "tools/sample_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "sample/sample_file.h"
#include "sample/sample_fonts.h"

namespace tools {

namespace {

int runSample(CommandContext& context, const std::string& out) {
  auto bytes = sample::makeSampleTarget(sample::makeSampleFonts());
  if (!bytes.ok()) return reportFailure(context, bytes.status());
  auto file = context.files.create(out);
  if (!file.ok()) return reportFailure(context, file.status().at("sample: create " + out));
  io::Status s = (*file)->write(*bytes);
  if (s.ok()) s = (*file)->close();
  if (!s.ok()) return reportFailure(context, s.at("sample: write " + out));
  return 0;
}

}  // namespace

void addSampleCommand(CLI::App& app, CommandContext& context) {
  auto out = std::make_shared<std::string>();
  auto* sample = app.add_subcommand("sample", "Write a demo target file");
  sample->add_option("OUT", *out, "output file")->required();
  sample->callback([&context, out] { context.status = runSample(context, *out); });
}

}  // namespace tools
