// CPU per presented frame of the window host: the host's own window (SdlWindow) shows
// a machine in mode 0x13 whose picture changes before every present, at the default
// 3x, with 4:3 aspect and fullscreen. CPU is user + system time of the whole process
// (every thread SDL or a renderer starts counts). Also prints the process's threads and
// resident memory with the window open. Each run but one changes the whole picture
// every frame, the worst case; the window draws again only the rows that changed. Needs a display:
// bench/sdl_present.sh runs it under a private Xvfb. Target: under 0.5 ms CPU per presented frame.
//
// Usage: sdl_present_bench [FRAMES]   (default 1000 per run)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "charset/builtin_charset.h"
#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_window.h"
#include "testkit/memory_machine.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The value of `field` ("Threads:", "VmRSS:") in /proc/self/status, as written there.
std::string procStatus(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) {
      const size_t start = line.find_first_not_of(" \t", field.size());
      return start == std::string::npos ? "" : line.substr(start);
    }
  }
  return "?";
}

// Takes in the window's events as the host does, so that a resize or an exposure
// reaches the window; redraws are marked as the host marks them.
void drainEvents(hosts::SdlEvents& events, hosts::SdlWindow& window) {
  while (auto e = events.nextEvent(0)) {
    if (e->kind == hosts::InputEvent::Kind::kRedraw) window.markDirty();
  }
}

// Waits up to two seconds for the picture to take `height` window pixels.
void settle(hosts::SdlEvents& events, hosts::SdlWindow& window, int height) {
  for (int i = 0; i < 200 && window.pictureInWindow().h != height; ++i) {
    drainEvents(events, window);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  drainEvents(events, window);
  window.presentIfNeeded();
}

// Presents `frames` pictures, each different from the last in rows firstRow to
// endRow - 1 (the whole picture, or a line of text as a key in the menu changes), and
// prints the cost. The pictures are made beforehand: the cost is the copy into video
// memory and the present.
void run(const char* name, int frames, testkit::MemoryMachine& m, hosts::SdlWindow& window,
         hosts::SdlEvents& events, int firstRow = 0, int endRow = pc::kPictureHeight) {
  std::vector<uint8_t> pictures[2];
  for (int k = 0; k < 2; ++k) {
    pictures[k].assign(pc::kPictureBytes, 0);
    for (auto p = static_cast<size_t>(firstRow * pc::kPictureWidth);
         p < static_cast<size_t>(endRow * pc::kPictureWidth); ++p) {
      pictures[k][p] = static_cast<uint8_t>(p / pc::kPictureWidth + p % pc::kPictureWidth / 8 +
                                            static_cast<size_t>(k * 128));
    }
  }
  int frame = 0;
  auto present = [&] {
    m.video.copyToVideo(pc::kGraphicsSegment, 0, pictures[++frame % 2]);
    window.presentIfNeeded();
  };
  for (int i = 0; i < 20; ++i) present();  // warm up
  drainEvents(events, window);
  const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
  for (int i = 0; i < frames; ++i) present();
  const double cpu = cpuSeconds() - cpu0, wall = wallSeconds() - wall0;
  const hosts::Rect r = window.pictureInWindow();
  std::printf(
      "%-11s picture %4dx%-4d %7.3f ms CPU, %7.3f ms wall per presented frame (%d frames)\n", name,
      r.w, r.h, cpu * 1000.0 / frames, wall * 1000.0 / frames, frames);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: sdl_present_bench [FRAMES]\n");
    return 2;
  }
  testkit::MemoryMachine m(charset::builtinCharset());
  m.video.setMode(pc::kGraphicsMode);
  hosts::SdlWindow window("fontblock bench", "", m.machine());
  hosts::SdlEvents events(window);
  try {
    window.open();
  } catch (const hosts::WindowError& e) {
    std::fprintf(stderr, "sdl_present_bench: %s\n", e.message.c_str());
    return 1;
  }
  settle(events, window, 3 * pc::kPictureHeight);
  run("3x", frames, m, window, events);
  run("3x, a line", frames, m, window, events, 96, 104);

  // An unchanged display costs only the comparison.
  const double cpu0 = cpuSeconds();
  for (int i = 0; i < frames; ++i) window.presentIfNeeded();
  std::printf("%-11s %.4f ms CPU per call when nothing changed\n", "unchanged",
              (cpuSeconds() - cpu0) * 1000.0 / frames);

  window.toggleAspect();
  settle(events, window, 3 * hosts::kAspectHeight);
  run("4:3 aspect", frames, m, window, events);
  window.toggleAspect();
  settle(events, window, 3 * pc::kPictureHeight);

  const hosts::Rect before = window.pictureInWindow();
  window.toggleFullscreen();
  for (int i = 0; i < 200 && window.pictureInWindow() == before; ++i) {
    drainEvents(events, window);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  settle(events, window, window.pictureInWindow().h);
  run("fullscreen", frames, m, window, events);

  std::printf("process     threads %s, resident %s (peak %s)\n", procStatus("Threads:").c_str(),
              procStatus("VmRSS:").c_str(), procStatus("VmHWM:").c_str());
  return 0;
}
