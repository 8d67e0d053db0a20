// `fontblock-tool dump`: writes the dump file of a target, as the editor's Shift+F2 does.
#pragma once

#include <string>

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

int runDump(CommandContext& context, const std::string& target);

// Declares `dump TARGET`. The command writes TARGET's *.ppm and prints the name written;
// exit status 0, else a failure's status.
void addDumpCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
