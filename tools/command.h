// What every `fontblock-tool` subcommand works with: the file system, the two output
// streams and the exit status the command ends with, and what its run function
// (tools/*_command.h) shares with the others: the lines it prints on failure, the report
// of a file written, the rebuilt file, a code as typed. The command line that calls the
// run functions is tools/command_line.h.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "io/files.h"
#include "io/status.h"
#include "storefile/open_store.h"

namespace tools {

struct CommandContext {
  io::FileSystem& files;
  std::ostream& out;  // what a command prints: written names, reports, JSON
  std::ostream& err;  // failures
  int status = 0;     // set by the command that ran
  bool json = false;  // --json of a command that writes: its result line is JSON
};

// The program's name, as its usage and the lines it prints on standard error give it.
inline constexpr std::string_view kProgram = "fontblock-tool";

// The exit status of a command line the tool cannot take (a missing argument, an
// unknown option or subcommand, a value out of range).
inline constexpr int kUsageError = 2;

// Begins a line of the tool's on `to` with "fontblock-tool: ". Returns `to`.
std::ostream& toolLine(std::ostream& to);

// Prints "fontblock-tool: MESSAGE" on context.err and returns kUsageError: for arguments
// a command cannot take (a code that is no number, an option without the one it goes
// with, a file named that cannot be read).
int usage(CommandContext& context, std::string_view message);

// Prints "fontblock-tool: Out of memory (error 203)" on `to` and returns io::kOutOfMemory.
int reportOutOfMemory(std::ostream& to);

// The exit status for a failed Status: a file error's code when it is below 126, else 1
// (a shell gives 126 and up meanings of its own: not executable, not found, a signal);
// 1 for a refusal.
int exitStatusFor(const io::Status& status);

// The report of `failure` as the tool gives it: a file error's code in words
// (io::reportWithWords), a refusal's message with the option its remedy is: " (--fit
// WORDS)", " (--codes index WORDS)", " (--width W WORDS)", " (--crop-top[ WORDS])", ";
// choose with --face N", "; choose one with --face N or --size PX", " written by export
// --format sheet".
std::string failureText(const io::Status& failure);

// Prints "fontblock-tool: " and failureText(failure) on context.err. Returns
// exitStatusFor(failure).
int reportFailure(CommandContext& context, const io::Status& failure);

// `value` on one line, as JSON text: bytes that are not UTF-8 (a file name's) become
// U+FFFD; control characters, DEL and U+0080..U+009F included, are escaped ("\u009b").
// With `indent`, as nlohmann's dump takes it (-1: all on one line).
std::string jsonText(const nlohmann::ordered_json& value);
std::string jsonText(const nlohmann::ordered_json& value, int indent);

// Reports a file that a command wrote: its name on a line; with --json instead one line
// {"path": NAME, "bytes": ITS SIZE, and `fields`}. Returns the exit status: 0, or the
// failure's when the size cannot be read.
int printWritten(CommandContext& context, const std::string& path);
int printWritten(CommandContext& context, const std::string& path,
                 const nlohmann::ordered_json& fields);

// Writes the rebuilt file of `target` (loaded as `loaded`, its store changed by `import`
// or `glyph`) to `out`, or to TARGET's *.new when `out` is empty, as the editor's F2
// names it, and prints the name written (printWritten; with --json `fields` and
// "glyphsChanged" too: the glyphs added, removed or changed against TARGET's store, as
// `diff` counts them). `input` is the file the change was read from, if any: the output
// may not be it. A block that does not fit is refused as writeRebuiltTo words it, naming
// the first glyphs of font `lowestCodesOf` that would fit when given. Returns the exit
// status: 0, or a failure's.
int writeRebuilt(CommandContext& context, const std::string& target, storefile::LoadedStore& loaded,
                 const std::string& out);
int writeRebuilt(CommandContext& context, const std::string& target, storefile::LoadedStore& loaded,
                 const std::string& out, const std::string& input);
int writeRebuilt(CommandContext& context, const std::string& target, storefile::LoadedStore& loaded,
                 const std::string& out, const std::string& input,
                 const nlohmann::ordered_json& fields,
                 std::optional<size_t> lowestCodesOf = std::nullopt);

}  // namespace tools
