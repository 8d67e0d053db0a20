#include "tools/command_runner.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace tools::testing {

CommandRun runCommands(const std::vector<AddCommand>& adds, io::FileSystem& files,
                       const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandContext context{files, out, err};
  CLI::App app{"fontblock-tool"};
  app.require_subcommand(1);
  for (AddCommand add : adds) add(app, context);
  std::vector<const char*> argv = {kProgramPath};
  for (const std::string& a : args) argv.push_back(a.c_str());
  CommandRun run;
  run.status = runTool(app, context, static_cast<int>(argv.size()), argv.data());
  run.out = out.str();
  run.err = err.str();
  return run;
}

CommandRun runCommand(AddCommand add, io::FileSystem& files, const std::vector<std::string>& args) {
  return runCommands({add}, files, args);
}

}  // namespace tools::testing
