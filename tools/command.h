// What every `fontblock-tool` subcommand works with: the file system, the two output
// streams and the exit status the command ends with. Each subcommand has a registration
// function (tools/*_command.h) that declares its options on the app and sets a callback
// that runs the command and stores its status here; main and the tests share them.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "interchange/target_session.h"
#include "io/files.h"
#include "io/status.h"

namespace CLI {
class App;
}

namespace tools {

struct CommandContext {
  io::FileSystem& files;
  std::ostream& out;  // what a command prints: written names, reports, JSON
  std::ostream& err;  // failures
  int status = 0;     // set by the command that ran
};

// Parses `argv` with `app` (its subcommands declared), which runs the chosen command,
// and returns the exit status: the command's, CLI11's for a command-line error (its
// message on context.err), or io::kOutOfMemory with "fontblock-tool: Out of memory
// (error 203)" on context.err when a memory request could not be met.
int runTool(CLI::App& app, CommandContext& context, int argc, const char* const* argv);

// Prints "fontblock-tool: " and the report of `failure` on context.err. Returns the exit
// status for it: a file error's code, 1 for a refusal.
int reportFailure(CommandContext& context, const io::Status& failure);

// Writes the rebuilt file of `target` (loaded as `loaded`, its store changed by `import`
// or `glyph`) to `out`, or to TARGET's *.new when `out` is empty, and prints the name
// written. `input` is the file the change was read from, if any: the output may not be
// it. Returns the exit status: 0, or a failure's.
int writeRebuilt(CommandContext& context, const std::string& target,
                 interchange::LoadedTarget& loaded, const std::string& out,
                 const std::string& input = "");

// A character code as the user gives it: decimal ("65") or hexadecimal ("0x41"); none
// for anything else, a sign, or a value above 0xFFFF.
std::optional<uint16_t> parseCode(const std::string& text);

}  // namespace tools
