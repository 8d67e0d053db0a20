// `fontblock-tool export`: the fonts of a target as BDF files or PNG charts.
#pragma once

#include <string>

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

struct ExportOptions {
  std::string target;
  std::string format;  // "bdf", "psf", "png" or "sheet"
  std::string outDir;
  int font = -1;  // -1: all four
  int scale = 4;
  std::string glyph;  // as typed
  int width = 0;      // psf: 0 when not given
};

int runExport(CommandContext& context, const ExportOptions& options, bool scaleGiven,
              bool glyphGiven);

// Declares `export TARGET --format bdf|png OUTDIR [--font N] [--scale S] [--glyph CODE]`.
// The command writes the files convert::exportFonts names and prints each path
// written. Exit status 0; 2 for --scale or --glyph without --format png, or a --glyph
// that is not a code; else a failure's status (1 when no font has the glyph).
void addExportCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
