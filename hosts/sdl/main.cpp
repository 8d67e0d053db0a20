// fontblock TARGET: the editor in a window. Further arguments are ignored, as the
// program ignores them. Screenshots go beside TARGET, or to $XDG_PICTURES_DIR
// (screenshot.h).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "hosts/sdl/screenshot.h"
#include "hosts/sdl/sdl_host.h"

namespace {

// "fontblock - NAME" with the target's file name, or plain "fontblock".
std::string windowTitle(int argc, char** argv) {
  if (argc < 2) return "fontblock";
  std::string target = argv[1];
  const size_t slash = target.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < target.size()) target = target.substr(slash + 1);
  return "fontblock - " + target;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  try {
    // The host's destructor ends SDL on every path out of this block.
    hosts::SdlHost host(
        windowTitle(argc, argv),
        hosts::screenshotDirectory(argc < 2 ? "" : argv[1], std::getenv("XDG_PICTURES_DIR")));
    return host.run(args);
  } catch (const hosts::WindowError& e) {
    std::fprintf(stderr, "fontblock: %s\n", e.message.c_str());
    return hosts::kHostFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontblock: %s\n", e.what());
    return hosts::kHostFailure;
  }
}
