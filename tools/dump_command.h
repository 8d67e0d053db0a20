// `fontblock-tool dump`: writes the dump file of a target, as the editor's Shift+F2 does.
#pragma once

#include <string>

#include "tools/command.h"

namespace tools {

// `dump TARGET`: writes TARGET's *.ppm and prints the name written; exit status 0, else
// a failure's status.
int runDump(CommandContext& context, const std::string& target);

}  // namespace tools
