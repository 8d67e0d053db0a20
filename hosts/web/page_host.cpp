#include "hosts/web/page_host.h"

#include "charset/builtin_charset.h"
#include "hosts/picture/display_image.h"
#include "hosts/picture/screenshot_name.h"
#include "hosts/web/page_input.h"
#include "io/derived_name.h"
#include "shell/program.h"

namespace hosts {

PageHost::PageHost(Page& page, PageFileSystem& files, int& screenshots)
    : page_(page),
      files_(files),
      screenshots_(screenshots),
      machine_(files, *this, charset::builtinCharset(),
               [this](std::string_view s) { page_.write(s); }),
      pump_(machine_.keyboard, machine_.mouse) {
  machine_.console.setMirror([this](std::string_view s) { page_.write(s); });
}

int PageHost::run(const std::vector<std::string>& args) {
  dumpName_ = args.size() > 1 ? io::derivedName(args[1], "ppm") : std::string();
  const int status = shell::runProgram(machine_, args);
  update();
  return status;
}

void PageHost::update() {
  for (const std::string& name : files_.takeWritten()) {
    page_.offerFile(name, files_.parts(name));
    page_.write("fontblock: wrote " + name + " (" + std::to_string(files_.size(name)) +
                " bytes)\n");
  }
  for (const std::string& name : files_.takeMissing()) {
    if (name != dumpName_ || dumpName_.empty()) continue;
    page_.write("fontblock: there is no dump file " + name +
                " yet: choose one with Dump file above the picture, or save one with"
                " Shift+F2\n");
  }
  const ImageSize size = composeScreen(machine_.video, machine_.mouse, Cursor::kShown, pixels_);
  if (size.width == shownWidth_ && pixels_ == shown_) return;
  page_.show(pixels_, size.width, size.height);
  shown_ = pixels_;
  shownWidth_ = size.width;
}

void PageHost::waitForInput() {
  do {
    update();
  } while (!pump_.take(*this, Page::kNoLimit));
}

void PageHost::poll() {
  update();
  // Bytes still queued (the second byte of an extended key) and the rest of a stroke
  // are taken at once.
  pump_.take(*this, machine_.keyboard.queued() > 0 || pump_.stepping() ? 0 : kPollWaitMs);
}

std::optional<InputEvent> PageHost::nextEvent(int waitMs) {
  if (described_.empty()) {
    const std::optional<PageEvent> e = page_.nextEvent(waitMs);
    if (!e) return std::nullopt;
    const std::vector<InputEvent> events = pageInputEvents(*e);
    described_.assign(events.begin(), events.end());
  }
  InputEvent next = std::move(described_.front());
  described_.pop_front();
  return next;
}

void PageHost::apply(const EventEffect& effect) {
  switch (effect.key.kind) {
    case KeyAction::Kind::kToggleFullscreen:
      page_.toggleFullscreen();
      break;
    case KeyAction::Kind::kScreenshot:
      screenshot();
      break;
    case KeyAction::Kind::kToggleAspect:
      page_.toggleAspect();
      break;
    default:
      break;  // the program's keys; the page has no redraw or pointer of its own to act on
  }
}

void PageHost::screenshot() {
  std::vector<uint32_t> pixels;
  const ImageSize size = composeScreen(machine_.video, machine_.mouse, Cursor::kLeftOut, pixels);
  const std::string name = screenshotName(screenshots_++);
  page_.offerScreenshot(name, pixels, size.width, size.height);
  page_.write("fontblock: screenshot " + name + "\n");
}

}  // namespace hosts
