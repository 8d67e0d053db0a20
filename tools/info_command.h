// `fontblock-tool info`: a summary of a target or a dump file, or its font store as JSON.
#pragma once

#include <string>

#include "tools/command.h"

namespace tools {

struct InfoOptions {
  std::string target;
  std::string dump;
  bool json = false;
};

// `info [--json] TARGET` and `info [--json] --dump DUMPFILE`. For a target it prints the
// summary (inspect::infoText) or the same as JSON with the store (inspect::infoJson,
// indented one space); for a dump file (given with --dump, or as TARGET when it holds no
// font block signature) its summary (inspect::dumpInfoText) or its store as JSON
// (inspect::storeJson, indented one space). Exit status 0, 2 unless exactly one of
// TARGET and --dump is given, else a failure's status.
int runInfo(CommandContext& context, const InfoOptions& options);

}  // namespace tools
