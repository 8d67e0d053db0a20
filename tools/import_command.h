// `fontblock-tool import`: one font of a target replaced by a BDF file's glyphs, written
// as the rebuilt file.
#pragma once

#include <optional>
#include <string>

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

struct ImportOptions {
  std::string target;
  int font = 0;
  std::string fontFile;
  std::string format = "auto";  // or a format's name: detected from the file's bytes
  std::string out;              // the rebuilt file's name; TARGET's *.new when empty
  bool fit = false;
  std::string codes;              // psf: "index" or "unicode"; empty: the file decides
  std::optional<int> cropTop;     // with --fit: rows cut from the top of a taller font
  std::optional<int> face;        // FON and FNT: the face to read, by number
  std::optional<int> sizePixels;  // or by height
};

int runImport(CommandContext& context, const ImportOptions& options);

// Declares `import TARGET --font N FILE.bdf [--out OUT] [--fit]`. The command prints a
// "fit: " line for each change --fit made and then the name of the rebuilt file written
// (OUT, or TARGET's *.new). Exit status 0; 2 for a BDF file that cannot be read; else a
// failure's status.
void addImportCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
