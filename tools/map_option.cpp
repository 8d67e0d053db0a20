#include "tools/map_option.h"

#include <cerrno>

#include "codemap/map_file.h"
#include "io/input_file.h"

namespace tools {

std::optional<codemap::CodeMap> openMapOption(CommandContext& context,
                                              const std::string& nameOrFile, int& status) {
  io::Result<codemap::CodeMap> map = codemap::openMap(context.files, nameOrFile);
  if (map.ok()) return std::move(*map);
  // A name that is no map and no file is most likely a mistyped name.
  const io::Status missing = io::openRefusal(io::Status::fileError(ENOENT, ""), nameOrFile);
  if (map.status().isRefused() && map.status().text() == missing.text()) {
    status = usage(context, "--map takes one of " + codemap::mapNamesText() +
                                " or a map file; no file " + nameOrFile);
  } else {
    status = usage(context, failureText(map.status()));
  }
  return std::nullopt;
}

}  // namespace tools
