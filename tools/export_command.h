// `fontblock-tool export`: the fonts of a target as BDF files or PNG charts.
#pragma once

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

// Declares `export TARGET --format bdf|png OUTDIR [--font N] [--scale S] [--glyph CODE]`.
// The command writes the files interchange::exportFonts names and prints each path
// written. Exit status 0; 2 for --scale or --glyph without --format png, or a --glyph
// that is not a code; else a failure's status (1 when no font has the glyph).
void addExportCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
