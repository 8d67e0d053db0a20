// `fontblock-tool sample`: writes the built-in demo target file.
#pragma once

#include <string>

#include "tools/command.h"

namespace tools {

struct SampleOptions {
  std::string out;
  bool force = false;
};

// `sample OUT [--force]`: writes the sample target file (sample/) to OUT, replacing it
// only once the new file is whole, and prints nothing; exit status 0, else a failure's
// status. An OUT that exists is refused (status 1, nothing written) unless --force is
// given.
int runSample(CommandContext& context, const SampleOptions& options);

}  // namespace tools
