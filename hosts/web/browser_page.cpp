#include "hosts/web/browser_page.h"

#include <algorithm>
#include <cstddef>

namespace hosts {

namespace {

// An event as the page script writes it into the program's memory.
struct EventRecord {
  int32_t kind;   // 0 key down, 1 pointer
  int32_t flags;  // kShift | kCtrl | kAlt | kRepeat | kAspect
  int32_t x, y, width, height, buttons;
  char key[32];  // UTF-8, NUL-terminated, cut to fit
  char code[32];
};
// A part of a file offered, as page_library.js reads it.
struct PartRecord {
  double from;     // a chosen file's stretch: its offset in the file
  double length;   // the part's length
  uint32_t bytes;  // held bytes: their address
  int32_t chosen;  // the chosen file, or -1 for held bytes
};
static_assert(sizeof(PartRecord) == 24 && offsetof(PartRecord, bytes) == 16,
              "page_library.js reads this layout");

static_assert(offsetof(EventRecord, key) == 28 && offsetof(EventRecord, code) == 60 &&
                  sizeof(EventRecord) == 92,
              "page_library.js writes this layout");

enum Flag : int32_t { kShift = 1, kCtrl = 2, kAlt = 4, kRepeat = 8, kAspect = 16 };

}  // namespace

}  // namespace hosts

// page_library.js.
extern "C" {
// Sleeps until the page holds an event, or `timeoutMs` (-1: no limit) have passed.
void fb_page_wait(int timeoutMs);
// Writes the page's next event into `record`; returns 0 when it holds none.
int fb_page_take(void* record);
void fb_page_show(const uint8_t* rgba, int width, int height);
void fb_page_write(const char* text, int length);
void fb_page_offer(const char* name, const void* parts, int count);
// Sleeps while the page reads `length` bytes of chosen file `chosen` from offset `from`
// into `into`; returns 0 when it could not.
int fb_page_read(int chosen, double from, uint8_t* into, int length);
void fb_page_screenshot(const char* name, const uint8_t* rgba, int width, int height);
void fb_page_toggle_aspect();
void fb_page_toggle_fullscreen();
}

namespace hosts {

std::optional<PageEvent> BrowserPage::nextEvent(int waitMs) {
  EventRecord r{};
  if (fb_page_take(&r) == 0) {
    if (waitMs == 0) return std::nullopt;
    fb_page_wait(waitMs);
    if (fb_page_take(&r) == 0) return std::nullopt;
  }
  PageEvent e;
  e.kind = r.kind == 0 ? PageEvent::Kind::kKeyDown : PageEvent::Kind::kPointer;
  e.key = std::string(r.key);
  e.code = std::string(r.code);
  e.shift = (r.flags & kShift) != 0;
  e.ctrl = (r.flags & kCtrl) != 0;
  e.alt = (r.flags & kAlt) != 0;
  e.repeat = (r.flags & kRepeat) != 0;
  e.aspect = (r.flags & kAspect) != 0;
  e.x = r.x;
  e.y = r.y;
  e.width = r.width;
  e.height = r.height;
  e.buttons = static_cast<uint16_t>(r.buttons);
  return e;
}

const std::vector<uint8_t>& BrowserPage::canvasBytes(std::span<const uint32_t> pixels) {
  rgba_.resize(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba_[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgba_[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgba_[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
    rgba_[4 * i + 3] = 0xFF;
  }
  return rgba_;
}

void BrowserPage::show(std::span<const uint32_t> pixels, int width, int height) {
  fb_page_show(canvasBytes(pixels).data(), width, height);
}

void BrowserPage::write(std::string_view text) {
  fb_page_write(text.data(), static_cast<int>(text.size()));
}

void BrowserPage::offerFile(const std::string& name, std::span<const FilePart> parts) {
  std::vector<PartRecord> table;
  for (const FilePart& part : parts) {
    table.push_back({static_cast<double>(part.from), static_cast<double>(part.length),
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(part.bytes.data())),
                     part.chosen});
  }
  fb_page_offer(name.c_str(), table.data(), static_cast<int>(table.size()));
}

bool BrowserPage::readChosen(int chosen, int64_t from, std::span<uint8_t> into) {
  // Slices of at most 1 GiB each, which an int counts.
  constexpr size_t kMostBytes = size_t{1} << 30;
  while (!into.empty()) {
    const std::span<uint8_t> slice = into.first(std::min(into.size(), kMostBytes));
    if (fb_page_read(chosen, static_cast<double>(from), slice.data(),
                     static_cast<int>(slice.size())) == 0)
      return false;
    from += static_cast<int64_t>(slice.size());
    into = into.subspan(slice.size());
  }
  return true;
}

void BrowserPage::offerScreenshot(const std::string& name, std::span<const uint32_t> pixels,
                                  int width, int height) {
  fb_page_screenshot(name.c_str(), canvasBytes(pixels).data(), width, height);
}

void BrowserPage::toggleAspect() { fb_page_toggle_aspect(); }

void BrowserPage::toggleFullscreen() { fb_page_toggle_fullscreen(); }

}  // namespace hosts
