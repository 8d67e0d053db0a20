#include "tools/diff_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "interchange/file_diff.h"

namespace tools {

namespace {

struct DiffOptions {
  std::string a;
  std::string b;
};

int runDiff(CommandContext& context, const DiffOptions& options) {
  auto diff = interchange::diffFiles(context.files, options.a, options.b);
  if (!diff.ok()) {
    context.err << "fontblock-tool: " << diff.status().report() << "\n";
    return 2;
  }
  context.out << diff->text;
  return diff->equal ? 0 : 1;
}

}  // namespace

void addDiffCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<DiffOptions>();
  auto* diff = app.add_subcommand("diff", "Compare the font stores of two target or dump files");
  diff->add_option("A", options->a, "target or dump file")->required();
  diff->add_option("B", options->b, "target or dump file")->required();
  diff->callback([&context, options] { context.status = runDiff(context, *options); });
}

}  // namespace tools
