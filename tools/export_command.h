// `fontblock-tool export`: the fonts of a target as BDF files, PSF files, PNG charts or PNG
// sheets (to edit and import again).
#pragma once

#include <optional>
#include <string>

#include "tools/command.h"

namespace tools {

struct ExportOptions {
  std::string target;
  std::string format;  // "bdf", "psf", "png" or "sheet"
  std::string outDir;
  int font = -1;  // -1: all four
  int scale = 4;
  std::string glyph;               // as typed
  int width = 0;                   // psf: 0 when not given
  std::optional<std::string> map;  // bdf, psf: the code map's name or a map file
};

// `export TARGET --format bdf|psf|png|sheet OUTDIR [--font N] [--scale S] [--glyph CODE]
// [--width W] [--map NAME|FILE]`: writes the files convert::exportFonts names and prints
// each path written; its warnings go to standard error. Exit status 0; 2 for --scale or
// --glyph without --format png, --width without --format psf, --map without --format bdf
// or psf, a map that cannot be read, or a --glyph that is not a code; else a failure's
// status (1 when no font has the glyph).
int runExport(CommandContext& context, const ExportOptions& options, bool scaleGiven,
              bool glyphGiven);

}  // namespace tools
