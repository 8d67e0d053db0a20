// fontblock-tool's command line (tools/command_line.cpp, the one file that includes
// CLI11): the parse, and a registration function per subcommand that declares its
// options on the app and sets a callback that runs it (the run functions are in
// tools/*_command.h) and stores its status in the context. main and the tests share them.
#pragma once

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

// Parses `argv` with `app` (its subcommands declared), which runs the chosen command,
// and returns the exit status: the command's; 0 after --help or --version (printed on
// context.out; the usage names the program "fontblock-tool", whatever argv[0] is);
// kUsageError for a command line it cannot take, with one line on context.err:
// "fontblock-tool: [SUBCOMMAND: ]WHAT IS WRONG; see fontblock-tool [SUBCOMMAND] --help"
// (an unknown or missing subcommand is named, and the subcommands there are listed); or
// io::kOutOfMemory with "fontblock-tool: Out of memory (error 203)" on context.err when a
// memory request could not be met.
int runTool(CLI::App& app, CommandContext& context, int argc, const char* const* argv);

// Declares every subcommand of fontblock-tool on an app of its own and runs runTool.
int runCommandLine(CommandContext& context, int argc, const char* const* argv);

// Declares --json on `command`, a subcommand that writes files: its result lines are then
// JSON (printWritten).
void addJsonFlag(CLI::App& command, CommandContext& context);

// Each declares one subcommand on `app`, with the options after its comment, and runs
// it (its run function in tools/*_command.h); a command line those options refuse (a
// missing argument, a value out of range) is runTool's usage error.
// info [--json] TARGET | info [--json] --dump DUMPFILE
void addInfoCommand(CLI::App& app, CommandContext& context);
// rebuild TARGET [--json]
void addRebuildCommand(CLI::App& app, CommandContext& context);
// dump TARGET [--json]
void addDumpCommand(CLI::App& app, CommandContext& context);
// sample OUT [--force] [--json]
void addSampleCommand(CLI::App& app, CommandContext& context);
// play TARGET SCRIPT
void addPlayCommand(CLI::App& app, CommandContext& context);
// export TARGET --format bdf|psf|png|sheet OUTDIR [--font N] [--scale S] [--glyph CODE]
// [--width W] [--json]
void addExportCommand(CLI::App& app, CommandContext& context);
// import TARGET --font N FILE [--format F] [--codes index|unicode] [--out OUT] [--fit
// [--crop-top N]] [--face N | --size PX] [--json]
void addImportCommand(CLI::App& app, CommandContext& context);
// glyph TARGET --font N add CODE --width W --height H, ... remove CODE, ... recode OLD NEW,
// ... transform CODE|all OP..., ... copy CODES --from FILE [--from-font M] [--fit] and
// ... restore CODE --from FILE, each with [--out OUT] [--json] (--font and --out also
// after the action)
void addGlyphCommand(CLI::App& app, CommandContext& context);
// diff [--json | --quiet] A B
void addDiffCommand(CLI::App& app, CommandContext& context);
// render TARGET OUT.png (--font N | --all-fonts) (--text TEXT | --codes LIST) [--scale K]
// [--width PX] [--ink RRGGBB] [--paper RRGGBB] [--json]
void addRenderCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
