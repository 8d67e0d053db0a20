// The program's entry points for the page script (page.js): naming the chosen files in
// the page's folder, sizing the canvas, and running the program on the target.
// Strings come in through these plain calls rather than through a call that may sleep,
// whose arguments Emscripten cannot hand over while the program sleeps.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "hosts/web/browser_page.h"
#include "hosts/web/page_file_system.h"
#include "hosts/web/page_host.h"
#include "hosts/web/page_input.h"
#include "io/derived_name.h"

namespace {

// The page's state between its calls: one page, one folder, one target.
hosts::BrowserPage& page() {
  static hosts::BrowserPage p;
  return p;
}
hosts::PageFileSystem& folder() {
  static hosts::PageFileSystem f(hosts::BrowserPage::readChosen);
  return f;
}
std::string& targetName() {
  static std::string name;
  return name;
}
std::string& chosenName() {
  static std::string name;
  return name;
}
// Screenshots are numbered on across the runs, as the page's list of downloads goes on.
int& screenshots() {
  static int count = 0;
  return count;
}

}  // namespace

extern "C" {

// Names file `chosen` of the page, of `size` bytes, in the folder: the target, under its
// own name (`asDump` 0), or the dump file, under the name the program gives the target's
// dump. Returns the name it is stored under. The folder reads it when the program does.
EMSCRIPTEN_KEEPALIVE const char* fb_choose(const char* name, int chosen, double size, int asDump) {
  std::string stored = asDump != 0 ? io::derivedName(targetName(), "ppm") : std::string(name);
  folder().choose(stored, chosen, static_cast<int64_t>(size));
  if (asDump == 0) targetName() = stored;
  chosenName() = std::move(stored);
  return chosenName().c_str();
}

// The canvas's CSS size for an area of `width` x `height` CSS pixels, as
// width * 65536 + height.
EMSCRIPTEN_KEEPALIVE int fb_canvas_size(int width, int height, int aspect) {
  const hosts::Rect r = hosts::canvasSize(width, height, aspect != 0);
  return r.w * 65536 + r.h;
}

// Runs the program on the target and returns its exit status; sleeps while it waits for
// an event and while the page reads a chosen file for it.
EMSCRIPTEN_KEEPALIVE int fb_run() {
  hosts::PageHost host(page(), folder(), screenshots());
  return host.run({"fontblock", targetName()});
}

}  // extern "C"
