/*
 * Compares two files through inspect::diffFiles and turns the result into output and an exit
 * status. A failed comparison writes nothing to context.out; when both flags are set, json is
 * tested first and still prints.
 */
#include "tools/diff_command.h"

#include <string>

#include "inspect/file_diff.h"

namespace tools {

namespace {

constexpr int kStoresDiffer = 1;
constexpr int kUnreadable = 2;

}  // namespace

int runDiff(CommandContext& context, const DiffOptions& options) {
  auto diff = inspect::diffFiles(context.files, options.a, options.b);
  if (!diff.ok()) {
    if (!options.quiet) toolLine(context.err) << failureText(diff.status()) << "\n";
    return kUnreadable;
  }
  if (options.json) {
    context.out << jsonText(diff->json, 1) << "\n";
  } else if (!options.quiet) {
    context.out << diff->text;
  }
  return diff->equal ? 0 : kStoresDiffer;
}

}  // namespace tools
