#include "tools/dump_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "dumpfile/dump_file.h"
#include "interchange/target_session.h"
#include "io/derived_name.h"

namespace tools {

namespace {

int runDump(CommandContext& context, const std::string& target) {
  auto t = interchange::openTarget(context.files, target);
  if (!t.ok()) return reportFailure(context, t.status());
  const std::string out = io::derivedName(target, "ppm");
  io::Status s = dumpfile::saveDump(context.files, target, out, t->fonts, t->trailer);
  if (!s.ok()) return reportFailure(context, s);
  return printWritten(context, out);
}

}  // namespace

void addDumpCommand(CLI::App& app, CommandContext& context) {
  auto target = std::make_shared<std::string>();
  auto* dump = app.add_subcommand("dump", "Write the dump file, as the editor's Shift+F2 does");
  dump->add_option("TARGET", *target, "target file")->required();
  addJsonFlag(*dump, context);
  dump->callback([&context, target] { context.status = runDump(context, *target); });
}

}  // namespace tools
