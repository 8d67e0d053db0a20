// For the tools' tests: runs fontblock-tool as its main does (registration functions on
// an app that requires a subcommand, then runTool), on a file system of the test's
// choosing, and keeps what it printed; and runs a table of refused command lines. It
// declares the tool's subcommands, so it lives beside their tests rather than in
// testkit/.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "io/files.h"
#include "testkit/memory_file_system.h"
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

// A command line the tool refuses: the arguments after those every case of its table
// shares, the exit status, and the start of what goes to standard error (the whole
// message when it ends in a newline).
struct UsageCase {
  std::vector<std::string> args;
  int expectedStatus;
  std::string expectedErr;
};

// Runs each case's command line (`front`, then the case's arguments) with the one
// subcommand of `add` on the files `files` makes afresh, checks its status and the start
// of its message, then calls `alsoExpect` with the files afterwards and the run for what
// the table checks besides. Every failure names the case's arguments.
void expectUsageCases(
    AddCommand add, const std::vector<std::string>& front, const std::vector<UsageCase>& cases,
    const std::function<testkit::MemoryFileSystem()>& files,
    const std::function<void(const testkit::MemoryFileSystem&, const CommandRun&)>& alsoExpect);

}  // namespace tools::testing
