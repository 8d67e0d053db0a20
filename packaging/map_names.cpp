// Build-time helper of the shell completion: prints the built-in code maps' names, one a
// line, so that the completion of --map offers exactly the maps the tool knows.
#include <cstdio>
#include <string_view>

#include "codemap/code_map.h"

int main() {
  for (std::string_view name : codemap::mapNames())
    std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
  return 0;
}
