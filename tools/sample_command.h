// `fontblock-tool sample`: writes the built-in demo target file.
#pragma once

#include <string>

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

struct SampleOptions {
  std::string out;
  bool force = false;
};

int runSample(CommandContext& context, const SampleOptions& options);

// Declares `sample OUT [--force]`. The command writes the sample target file (sample/)
// to OUT, replacing it only once the new file is whole, and prints nothing; exit status
// 0, else a failure's status. An OUT that exists is refused (status 1, nothing written)
// unless --force is given.
void addSampleCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
