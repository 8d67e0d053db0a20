// `fontblock-tool info`: a summary of a target file, or the font store of a target or a
// dump file as JSON.
#pragma once

#include <string>

#include "tools/command.h"

namespace CLI {
class App;
}

namespace tools {

struct InfoOptions {
  std::string target;
  std::string dump;
  bool json = false;
};

int runInfo(CommandContext& context, const InfoOptions& options);

// Declares `info TARGET`, `info --json TARGET` and `info --json --dump DUMPFILE`. The
// command prints the summary (interchange::infoText) or the same as JSON with the store
// (interchange::infoJson, indented one space), or a dump's store (interchange::storeJson,
// indented with --json, else on one line). Exit status 0, 2 unless exactly one of TARGET
// and --dump is given, else a failure's status.
void addInfoCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
