#include "tools/command_runner.h"

#include <gtest/gtest.h>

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

void expectUsageCases(
    AddCommand add, const std::vector<std::string>& front, const std::vector<UsageCase>& cases,
    const std::function<testkit::MemoryFileSystem()>& files,
    const std::function<void(const testkit::MemoryFileSystem&, const CommandRun&)>& alsoExpect) {
  for (const UsageCase& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    testkit::MemoryFileSystem fs = files();
    std::vector<std::string> args = front;
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandRun run = runCommand(add, fs, args);
    EXPECT_EQ(run.status, c.expectedStatus);
    EXPECT_EQ(run.err.rfind(c.expectedErr, 0), 0u) << run.err;
    alsoExpect(fs, run);
  }
}

}  // namespace tools::testing
