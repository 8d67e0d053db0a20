// The page host: runs the real program in a browser page, on the PC stand-in with the
// page's files (page_file_system.h), the page's canvas for the display and the page's
// keyboard and pointer for input. web_main.cpp builds one for each run the page asks
// for; the tests give it a page of their own.
//
// Everything happens at the program's yield points (pc/host.h): the host offers the
// files the program wrote since the last one as downloads, shows the picture in the
// canvas when it changed (the text screen too: the canvas shows the start-up messages
// as the window's terminal would), and takes in the page's events (page_input.h).
// Waiting for a key sleeps until the page has an event, with no timer; a poll (the
// glyph editor's pass) sleeps up to kPollWaitMs, which any event cuts short. Alt+Enter,
// Ctrl+F5 and Ctrl+F11 are the page's own (full screen, screenshot, 4:3), as in the
// window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/web/page.h"
#include "hosts/web/page_file_system.h"
#include "hosts/web/page_input.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace hosts {

// How long a poll sleeps when no event comes: an idle polling screen makes ten passes
// a second, which costs a page next to nothing.
inline constexpr int kPollWaitMs = 100;

class PageHost : private pc::Host {
 public:
  PageHost(Page& page, PageFileSystem& files);
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  // Runs the program with `args` (args[0] its name) and returns its exit status, after
  // offering what it wrote last and showing its last screen.
  int run(const std::vector<std::string>& args);

 private:
  // The program's yield points.
  void waitForInput() override;
  void poll() override;

  // Offers the written files and shows the display, where either changed.
  void update();
  // Takes in the page's events, the first waiting up to `waitMs`. Stops after an event
  // that pressed or released a button, leaving the rest for the next call, so that the
  // program sees each button state before the next one (the glyph editor reads the
  // buttons once a pass). Returns whether anything reached the program.
  bool takeEvents(int waitMs);
  // Gives the program its part of `event`; returns whether there was any, and sets
  // `buttonsChanged`.
  bool deliver(const PageEvent& event, bool& buttonsChanged);
  bool deliverKey(const PageEvent& event);
  void screenshot();

  Page& page_;
  PageFileSystem& files_;
  pc::Machine machine_;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> shown_;
  int shownWidth_ = 0;
  bool pointerGiven_ = false;
  PagePointer pointer_;
};

}  // namespace hosts
