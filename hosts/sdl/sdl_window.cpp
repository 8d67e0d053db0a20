#include "hosts/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "hosts/picture/display_image.h"
#include "hosts/sdl/nearest_scale.h"
#include "hosts/sdl/screenshot.h"
#include "hosts/sdl/x11_connection.h"

namespace hosts {

namespace {

std::string windowMessage(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

void writeStderr(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

SdlWindow::SdlWindow(std::string title, std::string screenshotDirectory, const pc::Machine& machine)
    : title_(std::move(title)),
      screenshotDirectory_(std::move(screenshotDirectory)),
      machine_(machine) {}

SdlWindow::~SdlWindow() {
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

void SdlWindow::open() {
  // Ctrl+C is ours (a break), not SDL's quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's surface is memory the window system shows (shared memory under X11),
  // not a texture of a renderer SDL would otherwise set up behind it: a GL context
  // (under software GL a dozen threads and ~100 MiB) for a 320 x 200 picture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that focuses the window also reaches the program.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowError{windowMessage("cannot start SDL video")};
  sdlStarted_ = true;
  // Without a display SDL falls back to drivers that show nothing; a window nobody can
  // see would leave the program waiting for keys that never come. Asked for by name
  // (SDL_VIDEODRIVER), they are let be.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver ? driver : "";
  if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    throw WindowError{"no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set)"};
  }

  // The default scale, or less where the desktop is too small for it.
  int scale = kDefaultScale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(scale, wholeScale(usable.w, usable.h, aspect_)));
  }
  const Rect size = naturalSize(scale, aspect_);
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_RESIZABLE);
  if (!window_) throw WindowError{windowMessage("cannot open the window")};
  SDL_SetWindowMinimumSize(window_, pc::kPictureWidth, pc::kPictureHeight);
  SDL_StartTextInput();
  dirty_ = true;
}

bool SdlWindow::displayChanged() {
  const pc::Video& video = machine_.video;
  const int mode = video.mode();
  bool changed = dirty_ || mode != shown_.mode;
  if (mode == pc::kGraphicsMode) {
    // A frame the program presented again unchanged (a painting loop does) costs no redraw.
    if (video.framesPresented() != shown_.frames) {
      shown_.frames = video.framesPresented();
      auto picture = video.memory13();
      changed = changed || !std::equal(picture.begin(), picture.end(), shown_.picture.begin(),
                                       shown_.picture.end());
    }
    changed = changed || video.palette() != shown_.palette;
    const bool cursor = machine_.mouse.cursorVisible();
    const pc::MouseState at = machine_.mouse.state();
    changed = changed || cursor != shown_.cursor ||
              (cursor && (at.x != shown_.cursorX || at.y != shown_.cursorY));
  } else {
    changed = changed || video.textScreen() != shown_.text;
  }
  return changed;
}

int SdlWindow::composeShown() {
  const pc::Video& video = machine_.video;
  shown_.mode = video.mode();
  const ImageSize size = composeScreen(video, machine_.mouse, Cursor::kShown, pixels_);
  if (video.mode() != pc::kGraphicsMode) {
    shown_.text = video.textScreen();
    return size.width;
  }
  auto picture = video.memory13();
  shown_.picture.assign(picture.begin(), picture.end());
  shown_.palette = video.palette();
  shown_.cursor = machine_.mouse.cursorVisible();
  shown_.cursorX = machine_.mouse.state().x;
  shown_.cursorY = machine_.mouse.state().y;
  return size.width;
}

std::optional<Rect> SdlWindow::drawScaled(SDL_Surface* surface, int width, const Rect& into,
                                          int firstRow, int endRow) {
  const int height = static_cast<int>(pixels_.size()) / width;
  const SDL_PixelFormat& format = *surface->format;
  // 0xFFRRGGBB pixels go into a 32-bit surface of that layout (what X11 and Wayland
  // give) as they are; SDL converts for any other, the whole picture each time.
  if (format.BytesPerPixel == 4 && format.Rmask == 0xFF0000 && format.Gmask == 0xFF00 &&
      format.Bmask == 0xFF) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return std::nullopt;
    const PixelBuffer target{static_cast<uint8_t*>(surface->pixels), surface->w, surface->h,
                             static_cast<size_t>(surface->pitch)};
    const Rect drawn = scaleNearest(pixels_, width, height, target, into, firstRow, endRow);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return drawn;
  }
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width, height, 32,
                                                          width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!image) return std::nullopt;
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_Rect dst{into.x, into.y, into.w, into.h};
  const int blitted = SDL_BlitScaled(image, nullptr, surface, &dst);
  SDL_FreeSurface(image);
  if (blitted != 0) return std::nullopt;
  return into;
}

void SdlWindow::presentIfNeeded() {
  if (!window_ || !displayChanged()) return;
  const int width = composeShown();
  const int height = static_cast<int>(pixels_.size()) / width;
  // A window that cannot be drawn now (its surface lost, the window system failing) is
  // drawn whole at the next present; the program goes on either way.
  const bool redraw = dirty_;
  dirty_ = true;
  // The surface is made again when the window's size changes; SDL keeps it otherwise.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const Rect size{0, 0, surface->w, surface->h};
  // The text screen fills the same area of the monitor as the picture does.
  const Rect r = pictureRect(std::max(1, size.w), std::max(1, size.h), aspect_);
  const bool whole =
      redraw || size != drawnSurface_ || r != drawnPicture_ || drawnImage_.size() != pixels_.size();
  // Otherwise only the rows that differ from the image drawn last are drawn again.
  int firstRow = 0, endRow = height;
  if (!whole) {
    const auto rowDiffers = [&](int y) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
      return !std::equal(pixels_.begin() + static_cast<std::ptrdiff_t>(at),
                         pixels_.begin() + static_cast<std::ptrdiff_t>(at) + width,
                         drawnImage_.begin() + static_cast<std::ptrdiff_t>(at));
    };
    while (firstRow < endRow && !rowDiffers(firstRow)) ++firstRow;
    while (endRow > firstRow && !rowDiffers(endRow - 1)) --endRow;
  }
  if (whole && SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0)) != 0) return;
  const std::optional<Rect> drawn = drawScaled(surface, width, r, firstRow, endRow);
  if (!drawn) return;
  const SDL_Rect changed{drawn->x, drawn->y, drawn->w, drawn->h};
  if (whole ? SDL_UpdateWindowSurface(window_) != 0
            : changed.h > 0 && SDL_UpdateWindowSurfaceRects(window_, &changed, 1) != 0) {
    return;
  }
  drawnSurface_ = size;
  drawnPicture_ = r;
  // The next image is composed into the other buffer.
  std::swap(drawnImage_, pixels_);
  dirty_ = false;
}

Rect SdlWindow::pictureInWindow() const {
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  return pictureRect(std::max(1, winW), std::max(1, winH), aspect_);
}

void SdlWindow::showSystemCursor(bool show) {
  if (show == systemCursorShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  systemCursorShown_ = show;
}

void SdlWindow::toggleFullscreen() {
  dirty_ = true;
  if (bareFullscreen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    bareFullscreen_ = false;
    return;
  }
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (full || windowManagerFullscreens(window_)) {
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Without a window manager that makes windows fullscreen, SDL's fullscreen keeps the
  // window its size and draws the picture cropped: cover the display by hand instead.
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  bareFullscreen_ = true;
}

void SdlWindow::toggleAspect() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  const int scale = wholeScale(winW, winH, aspect_);
  aspect_ = !aspect_;
  // A window at a whole scale keeps it, in the new shape, rather than gain black bars.
  if (!(flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED)) && scale >= 1) {
    const Rect size = naturalSize(scale, aspect_);
    SDL_SetWindowSize(window_, size.w, size.h);
  }
  dirty_ = true;
}

void SdlWindow::saveScreenshot() {
  std::vector<uint32_t> pixels;
  const ImageSize size = composeScreen(machine_.video, machine_.mouse, Cursor::kLeftOut, pixels);
  std::vector<uint8_t> png;
  std::string why;
  writeStderr(encodePng(size.width, size.height, pixels, png, why)
                  ? saveScreenshotFile(screenshotDirectory_, png)
                  : "fontblock: screenshot not saved: " + why + "\n");
}

}  // namespace hosts
