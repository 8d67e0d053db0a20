#include "hosts/web/page_host.h"

#include <span>

#include "charset/builtin_charset.h"
#include "hosts/picture/display_image.h"
#include "shell/program.h"

namespace hosts {

namespace {

constexpr size_t kTextPixels = size_t{kTextImageWidth} * kTextImageHeight;

// The picture as the monitor shows it, with the cursor (`withCursor`) or without.
// Returns its width; `pixels` holds it.
int compose(const pc::Machine& machine, bool withCursor, std::vector<uint32_t>& pixels) {
  if (machine.video.mode() != pc::kGraphicsMode) {
    pixels.resize(kTextPixels);
    composeTextScreen(machine.video, std::span<uint32_t, kTextPixels>(pixels));
    return kTextImageWidth;
  }
  pixels.resize(pc::kPictureBytes);
  const std::span<uint32_t, pc::kPictureBytes> out(pixels);
  if (withCursor) {
    composeDisplay(machine.video, machine.mouse, out);
  } else {
    composePicture(machine.video, out);
  }
  return pc::kPictureWidth;
}

}  // namespace

PageHost::PageHost(Page& page, PageFileSystem& files)
    : page_(page),
      files_(files),
      machine_(files, *this, charset::builtinCharset(),
               [this](std::string_view s) { page_.write(s); }) {
  machine_.console.setMirror([this](std::string_view s) { page_.write(s); });
}

int PageHost::run(const std::vector<std::string>& args) {
  const int status = shell::runProgram(machine_, args);
  update();
  return status;
}

void PageHost::update() {
  for (const std::string& name : files_.takeWritten()) {
    const std::vector<std::span<uint8_t>> pieces = files_.pieces(name);
    page_.offerFile(name, pieces);
  }
  const int width = compose(machine_, true, pixels_);
  if (width == shownWidth_ && pixels_ == shown_) return;
  page_.show(pixels_, width, static_cast<int>(pixels_.size()) / width);
  shown_ = pixels_;
  shownWidth_ = width;
}

void PageHost::waitForInput() {
  do {
    update();
  } while (!takeEvents(Page::kNoLimit));
}

void PageHost::poll() {
  update();
  // Bytes still queued (the second byte of an extended key) are read at once.
  takeEvents(machine_.keyboard.queued() > 0 ? 0 : kPollWaitMs);
}

bool PageHost::takeEvents(int waitMs) {
  bool reached = false;
  for (auto e = page_.nextEvent(waitMs); e; e = page_.nextEvent(0)) {
    bool buttonsChanged = false;
    reached = deliver(*e, buttonsChanged) || reached;
    if (buttonsChanged) break;
  }
  return reached;
}

bool PageHost::deliver(const PageEvent& event, bool& buttonsChanged) {
  if (event.kind == PageEvent::Kind::kKeyDown) return deliverKey(event);
  const PagePointer p = pagePointer(event);
  buttonsChanged = p.buttons != pointer_.buttons;
  if (pointerGiven_ && !buttonsChanged && p == pointer_) return false;
  pointerGiven_ = true;
  pointer_ = p;
  machine_.mouse.setState(p.x, p.y, p.buttons);
  return true;
}

bool PageHost::deliverKey(const PageEvent& event) {
  const std::vector<uint8_t> text = textBytes(pageText(event));
  for (uint8_t b : text) machine_.keyboard.pushByte(b);
  const KeyAction action = mapKey(pageKeyPress(event));
  switch (action.kind) {
    case KeyAction::Kind::kByte:
      machine_.keyboard.pushByte(action.code);
      return true;
    case KeyAction::Kind::kExtended:
      machine_.keyboard.pushExtended(action.code);
      return true;
    case KeyAction::Kind::kBreak:
      machine_.keyboard.pressBreak();
      return true;
    case KeyAction::Kind::kToggleFullscreen:
      page_.toggleFullscreen();
      break;
    case KeyAction::Kind::kScreenshot:
      screenshot();
      break;
    case KeyAction::Kind::kToggleAspect:
      page_.toggleAspect();
      break;
    case KeyAction::Kind::kNone:
      break;
  }
  return !text.empty();
}

void PageHost::screenshot() {
  std::vector<uint32_t> pixels;
  const int width = compose(machine_, false, pixels);
  page_.offerScreenshot(pixels, width, static_cast<int>(pixels.size()) / width);
}

}  // namespace hosts
