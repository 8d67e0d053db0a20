// For the tools' tests: runs fontblock-tool as its main does (registration functions on
// an app that requires a subcommand, then runTool), on a file system of the test's
// choosing, and keeps what it printed.
#pragma once

#include <string>
#include <vector>

#include "io/files.h"
#include "tools/command.h"
#include "tools/command_line.h"

namespace tools::testing {

struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
};

using AddCommand = void (*)(CLI::App& app, CommandContext& context);

// The program's name as a user may start it, a path from the build directory: the
// messages must not show it.
inline constexpr const char* kProgramPath = "build/tools/fontblock-tool";

// Runs `fontblock-tool` (started as kProgramPath) with `args` (the subcommand first) with
// only the subcommands of `adds` declared, in that order. A command-line error gives
// runTool's status and line, an exhausted memory 203 and its message, as in main.
CommandRun runCommands(const std::vector<AddCommand>& adds, io::FileSystem& files,
                       const std::vector<std::string>& args);

// runCommands with the one subcommand of `add`.
CommandRun runCommand(AddCommand add, io::FileSystem& files, const std::vector<std::string>& args);

}  // namespace tools::testing
