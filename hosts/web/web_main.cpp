// The program's entry points for the page script (page.js): putting the chosen files
// into the page's folder, sizing the canvas, and running the program on the target.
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

// The largest file the page takes. WebAssembly's 32-bit memory holds at most 4 GiB, in
// which the page's folder must hold the target, the rebuilt file and, while a rebuild
// writes it, that file's replacement beside it, with room for the rest.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

// The page's state between its calls: one page, one folder, one target.
hosts::BrowserPage& page() {
  static hosts::BrowserPage p;
  return p;
}
hosts::PageFileSystem& folder() {
  static hosts::PageFileSystem f;
  return f;
}
std::string& targetName() {
  static std::string name;
  return name;
}
std::string& uploadName() {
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

EMSCRIPTEN_KEEPALIVE double fb_max_file_bytes() { return static_cast<double>(kMaxFileBytes); }

EMSCRIPTEN_KEEPALIVE int fb_piece_bytes() {
  return static_cast<int>(hosts::PageFileSystem::kPieceBytes);
}

// Makes room for a file of `size` bytes chosen on the page: the target, under its own
// name (`asDump` 0), or the dump file, under the name the program gives the target's
// dump. Returns 0 when it is too large or the memory cannot be had. The page then fills
// it through fb_upload_piece.
EMSCRIPTEN_KEEPALIVE int fb_upload_begin(const char* name, double size, int asDump) {
  if (size < 0 || size > static_cast<double>(kMaxFileBytes)) return 0;
  std::string stored = asDump != 0 ? io::derivedName(targetName(), "ppm") : std::string(name);
  if (!folder().allocate(stored, static_cast<int64_t>(size))) return 0;
  if (asDump == 0) targetName() = stored;
  uploadName() = std::move(stored);
  return 1;
}

// The name the last file chosen was stored under.
EMSCRIPTEN_KEEPALIVE const char* fb_upload_name() { return uploadName().c_str(); }

// Where piece `index` (kPieceBytes each) of the last file chosen goes.
EMSCRIPTEN_KEEPALIVE uint8_t* fb_upload_piece(int index) {
  auto pieces = folder().pieces(uploadName());
  const auto i = static_cast<size_t>(index);
  return i < pieces.size() ? pieces[i].data() : nullptr;
}

// The canvas's CSS size for an area of `width` x `height` CSS pixels, as
// width * 65536 + height.
EMSCRIPTEN_KEEPALIVE int fb_canvas_size(int width, int height, int aspect) {
  const hosts::Rect r = hosts::canvasSize(width, height, aspect != 0);
  return r.w * 65536 + r.h;
}

// Runs the program on the target and returns its exit status; sleeps while it waits.
EMSCRIPTEN_KEEPALIVE int fb_run() {
  hosts::PageHost host(page(), folder(), screenshots());
  return host.run({"fontblock", targetName()});
}

}  // extern "C"
