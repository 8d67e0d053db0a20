// `--map NAME|FILE` of import, export and render: a built-in code map by its name or a
// map file of the user's own (codemap/map_file.h), and code points as messages give them.
#pragma once

#include <optional>
#include <string>

#include "codemap/code_map.h"
#include "tools/command.h"

namespace tools {

// The map `nameOrFile` names. When it names none, prints the usage line and sets `status`
// to kUsageError: "--map takes one of unicode, cp437, ... or a map file; no file NAME"
// for a name that is neither, else why the file cannot be read or is no map.
std::optional<codemap::CodeMap> openMapOption(CommandContext& context,
                                              const std::string& nameOrFile, int& status);

}  // namespace tools
