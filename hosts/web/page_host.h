// The page host: runs the real program in a browser page, on the PC stand-in with the
// page's files (page_file_system.h), the page's canvas for the display and the page's
// keyboard and pointer for input. web_main.cpp builds one for each run the page asks
// for; the tests give it a page of their own.
//
// Everything happens at the program's yield points (pc/host.h): the host offers the
// files the program wrote since the last one as downloads, shows the picture in the
// canvas when it changed (the text screen too: the canvas shows the start-up messages
// as the window's terminal would), and takes in the page's events, described as the
// window's are (page_input.h), through the window's event pump
// (hosts/input/event_pump.h): a button change stops the taking so that the program
// sees it, and a fast stroke is handed over a position a poll, so that it paints every
// cell it crosses. Waiting for a key sleeps until the page has an event, with no timer;
// a poll (the glyph editor's pass) sleeps up to kPollWaitMs, which any event cuts
// short, and not at all while a stroke is being handed over. Alt+Enter, Ctrl+F5 and
// Ctrl+F11 are the page's own (full screen, screenshot, 4:3), as in the window.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hosts/input/event_pump.h"
#include "hosts/web/page.h"
#include "hosts/web/page_file_system.h"
#include "pc/host.h"
#include "pc/machine.h"

namespace hosts {

// How long a poll sleeps when no event comes: an idle polling screen makes ten passes
// a second, which costs a page next to nothing.
inline constexpr int kPollWaitMs = 100;

class PageHost : private pc::Host, private EventSource {
 public:
  // `screenshots` counts the screenshots the page has offered, over all its runs: the
  // next one is named by it (screenshotName) and counts itself in.
  PageHost(Page& page, PageFileSystem& files, int& screenshots);
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  // Runs the program with `args` (args[0] its name) and returns its exit status, after
  // offering what it wrote last and showing its last screen.
  int run(const std::vector<std::string>& args);

 private:
  // The program's yield points.
  void waitForInput() override;
  void poll() override;

  // The page's events for the pump, and the page's own keys.
  std::optional<InputEvent> nextEvent(int waitMs) override;
  void apply(const EventEffect& effect) override;

  // Offers the written files, naming each on the page, tells how to give a dump the
  // program looked for in vain, and shows the display, where it changed.
  void update();
  // Offers the picture without the cursor under the next screenshot name, and says so.
  void screenshot();

  Page& page_;
  PageFileSystem& files_;
  int& screenshots_;
  pc::Machine machine_;
  EventPump pump_;
  std::deque<InputEvent> described_;  // the events of the page's last one not yet taken
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> shown_;
  int shownWidth_ = 0;
  std::string dumpName_;  // the name the program gives the target's dump
};

}  // namespace hosts
