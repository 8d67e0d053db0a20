// The real page: the Page (page.h) of the browser, reached through the functions of
// page_library.js, which hand each call to the page's script (page.js). Built only
// with Emscripten; web_main.cpp makes one for the page's runs.
//
// Waiting for an event is the one call that sleeps: with Asyncify the program's stack
// is put aside, the browser runs its event loop, and the program goes on where it was
// when the page script has an event or the time is up.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/web/page.h"

namespace hosts {

class BrowserPage : public Page {
 public:
  std::optional<PageEvent> nextEvent(int waitMs) override;
  void show(std::span<const uint32_t> pixels, int width, int height) override;
  void write(std::string_view text) override;
  void offerFile(const std::string& name, std::span<const FilePart> parts) override;
  void offerScreenshot(const std::string& name, std::span<const uint32_t> pixels, int width,
                       int height) override;
  void toggleAspect() override;
  void toggleFullscreen() override;

  // Fills `into` with the bytes of the page's chosen file `chosen` from offset `from`
  // (PageFileSystem's reader); false when the browser could not read them. Sleeps
  // while the browser reads.
  static bool readChosen(int chosen, int64_t from, std::span<uint8_t> into);

 private:
  // The pixels in the canvas's byte order: red, green, blue, alpha.
  const std::vector<uint8_t>& canvasBytes(std::span<const uint32_t> pixels);

  std::vector<uint8_t> rgba_;
};

}  // namespace hosts
