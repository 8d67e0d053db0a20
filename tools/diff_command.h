// `fontblock-tool diff`: what differs between the font stores of two files, each a
// target file or a dump file.
#pragma once

#include <string>

#include "tools/command.h"

namespace tools {

struct DiffOptions {
  std::string a;
  std::string b;
  bool json = false;
  bool quiet = false;
};

// `diff [--json | --quiet] A B`: prints inspect::diffFiles's text, with --json its JSON
// (indented one space), with --quiet nothing at all, not even why a file cannot be read.
// Exit status 0 when the stores are the same, 1 when they differ, 2 when a file cannot
// be read.
int runDiff(CommandContext& context, const DiffOptions& options);

}  // namespace tools
