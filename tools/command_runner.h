// For the tools' tests: runs one subcommand as fontblock-tool's main does (its
// registration function on an app that requires a subcommand, then runTool), on a file
// system of the test's choosing, and keeps what it printed.
#pragma once

#include <string>
#include <vector>

#include "io/files.h"
#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools::testing {

struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
};

using AddCommand = void (*)(CLI::App& app, CommandContext& context);

// Runs `fontblock-tool` with `args` (the subcommand first) with only `add`'s subcommand
// declared. A command-line error gives CLI11's status and message, an exhausted memory
// 203 and its message, as in main.
CommandRun runCommand(AddCommand add, io::FileSystem& files, const std::vector<std::string>& args);

}  // namespace tools::testing
