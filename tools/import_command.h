// `fontblock-tool import`: one font of a target replaced by a BDF file's glyphs, written
// as the rebuilt file.
#pragma once

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

// Declares `import TARGET --font N FILE.bdf [--out OUT] [--fit]`. The command prints a
// "fit: " line for each change --fit made and then the name of the rebuilt file written
// (OUT, or TARGET's *.new). Exit status 0; 2 for a BDF file that cannot be read; else a
// failure's status.
void addImportCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
