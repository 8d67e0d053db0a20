// `fontblock-tool rebuild`: writes the rebuilt file of a target, as the editor's F2 does.
#pragma once

#include <string>

#include "tools/command.h"

namespace tools {

// `rebuild TARGET`: writes TARGET's *.new from its unchanged store and prints the name
// written; exit status 0, else a failure's status.
int runRebuild(CommandContext& context, const std::string& target);

}  // namespace tools
