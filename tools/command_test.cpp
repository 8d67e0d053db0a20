#include "tools/command.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <new>

#include "testkit/memory_file_system.h"
#include "tools/command_runner.h"

namespace tools {
namespace {

// A subcommand `grow` whose command asks for more memory than there is.
void addGrowCommand(CLI::App& app, CommandContext& context) {
  auto* grow = app.add_subcommand("grow", "");
  grow->callback([&context] {
    context.out << "started\n";
    throw std::bad_alloc();
  });
}

TEST(RunTool, AnExhaustedMemoryEndsWith203AndItsMessage) {
  testkit::MemoryFileSystem fs;
  const auto run = testing::runCommand(addGrowCommand, fs, {"grow"});
  EXPECT_EQ(run.status, 203);
  EXPECT_EQ(run.out, "started\n");
  EXPECT_EQ(run.err, "fontblock-tool: Out of memory (error 203)\n");
}

}  // namespace
}  // namespace tools
