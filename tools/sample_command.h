// `fontblock-tool sample`: writes the built-in demo target file.
#pragma once

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

// Declares `sample OUT`. The command writes the sample target file (sample/) to OUT and
// prints nothing; exit status 0, else a failure's status.
void addSampleCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
