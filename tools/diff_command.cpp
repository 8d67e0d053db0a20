#include "tools/diff_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "interchange/file_diff.h"

namespace tools {

namespace {

constexpr int kStoresDiffer = 1;
constexpr int kUnreadable = 2;

struct DiffOptions {
  std::string a;
  std::string b;
  bool json = false;
  bool quiet = false;
};

int runDiff(CommandContext& context, const DiffOptions& options) {
  auto diff = interchange::diffFiles(context.files, options.a, options.b);
  if (!diff.ok()) {
    if (!options.quiet)
      context.err << "fontblock-tool: " << io::reportWithWords(diff.status()) << "\n";
    return kUnreadable;
  }
  if (options.json) {
    context.out << jsonText(diff->json, 1) << "\n";
  } else if (!options.quiet) {
    context.out << diff->text;
  }
  return diff->equal ? 0 : kStoresDiffer;
}

}  // namespace

void addDiffCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<DiffOptions>();
  auto* diff = app.add_subcommand("diff", "Compare the font stores of two target or dump files");
  diff->add_option("A", options->a, "target or dump file")->required();
  diff->add_option("B", options->b, "target or dump file")->required();
  auto* json = diff->add_flag("--json", options->json, "print the differences as JSON");
  diff->add_flag("--quiet,-q", options->quiet, "print nothing: the exit status says it all")
      ->excludes(json);
  diff->callback([&context, options] { context.status = runDiff(context, *options); });
}

}  // namespace tools
