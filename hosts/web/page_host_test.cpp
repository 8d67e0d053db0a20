// The page host running the real program on the sample target, with a page of the
// test's own: how it waits, what it shows and offers, and that its keys and pointer
// give the program what the script host's events give it.
#include "hosts/web/page_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "hosts/script/script_host.h"
#include "hosts/web/test_chosen_files.h"
#include "sample/sample_file.h"

namespace hosts {
namespace {

// Holds the events a test queues, available at once up to the next pause (an empty
// entry: a wait in which nothing comes), and keeps what the host did, the files offered
// as their bytes (`chosen`: the files their stretches come from). Throws RanOut when the
// program waits after the last event.
class TestPage : public Page {
 public:
  explicit TestPage(const TestChosenFiles& chosenFiles) : chosen(&chosenFiles) {}

  struct RanOut {};
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };

  std::optional<PageEvent> nextEvent(int waitMs) override {
    waits.push_back(waitMs);
    if (events.empty()) {
      // A polling screen would poll on: a great many empty polls also mean the end.
      if (waitMs == kNoLimit || waits.size() > 100000) throw RanOut{};
      return std::nullopt;
    }
    if (!events.front()) {
      if (waitMs != 0) events.pop_front();  // the pause passes while the host waits
      return std::nullopt;
    }
    PageEvent e = *events.front();
    events.pop_front();
    if (onEvent) onEvent(e);
    return e;
  }
  void show(std::span<const uint32_t> pixels, int width, int height) override {
    shown.push_back({width, height, {pixels.begin(), pixels.end()}});
  }
  void write(std::string_view s) override { text += s; }
  void offerFile(const std::string& name, std::span<const FilePart> parts) override {
    offered[name] = chosen->bytesOf({parts.begin(), parts.end()});
    offeredParts[name].assign(parts.begin(), parts.end());
    ++offers[name];
  }
  void offerScreenshot(const std::string& name, std::span<const uint32_t> pixels, int width,
                       int height) override {
    screenshots.push_back({width, height, {pixels.begin(), pixels.end()}});
    screenshotNames.push_back(name);
  }
  void toggleAspect() override { ++aspectToggles; }
  void toggleFullscreen() override { ++fullscreenToggles; }

  const TestChosenFiles* chosen;
  std::deque<std::optional<PageEvent>> events;
  // Called with each event as the host takes it.
  std::function<void(const PageEvent&)> onEvent;
  std::vector<int> waits;
  std::vector<Picture> shown;
  std::string text;
  std::map<std::string, std::vector<uint8_t>> offered;
  std::map<std::string, std::vector<FilePart>> offeredParts;
  std::map<std::string, int> offers;
  std::vector<Picture> screenshots;
  std::vector<std::string> screenshotNames;
  int aspectToggles = 0;
  int fullscreenToggles = 0;
};

PageEvent key(const char* name, const char* code, bool shift = false, bool ctrl = false,
              bool alt = false) {
  PageEvent e;
  e.key = name;
  e.code = code;
  e.shift = shift;
  e.ctrl = ctrl;
  e.alt = alt;
  return e;
}
const PageEvent kEsc = key("Escape", "Escape");
const PageEvent kGreater = key(">", "Period", true);  // the glyph editor, as F4
const std::optional<PageEvent> kPause;

// The pointer at canvas point (x, y) of the 3x canvas, with `buttons` held.
PageEvent pointer(int x, int y, uint16_t buttons) {
  PageEvent e;
  e.kind = PageEvent::Kind::kPointer;
  e.x = x;
  e.y = y;
  e.width = 960;
  e.height = 600;
  e.buttons = buttons;
  return e;
}

class PageHostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sample = sample::makeSampleTarget(sample::makeSampleFonts());
    ASSERT_TRUE(sample.ok());
    sample_ = *sample;
    put("SAMPLE.DAT", sample_);
  }

  // Chooses `bytes` on the page as `name`; returns the chosen file's number.
  int put(const std::string& name, std::vector<uint8_t> bytes) {
    const auto size = static_cast<int64_t>(bytes.size());
    const int chosen = chosen_.add(std::move(bytes));
    files_.choose(name, chosen, size);
    return chosen;
  }

  // Runs the program on the page with `events`; returns its exit status, or -1 when it
  // was still waiting after the last one.
  int run(std::vector<std::optional<PageEvent>> events, const std::string& target = "SAMPLE.DAT") {
    page_.events.assign(events.begin(), events.end());
    PageHost host(page_, files_, screenshots_);
    try {
      return host.run({"fontblock", target});
    } catch (const TestPage::RanOut&) {
      return -1;
    }
  }

  // What the script host writes to `name` when it plays `script` on the sample.
  std::vector<uint8_t> played(const std::string& script, const std::string& name) {
    PageFileSystem fs(chosen_.reader());
    fs.choose("SAMPLE.DAT", 0, static_cast<int64_t>(sample_.size()));
    auto events = parseScript(script);
    EXPECT_TRUE(events.ok());
    ScriptHost host(
        fs, *events, [](std::string_view) {}, [](std::string_view) {});
    EXPECT_EQ(host.run({"fontblock", "SAMPLE.DAT"}), 0) << script;
    return chosen_.bytesOf(fs.parts(name));
  }

  std::vector<uint8_t> sample_;
  TestChosenFiles chosen_;
  PageFileSystem files_{chosen_.reader()};
  TestPage page_{chosen_};
  int screenshots_ = 0;
};

TEST_F(PageHostRun, KeyWaitsHaveNoTimerAndTheEditorsPollsASlice) {
  ASSERT_EQ(run({kGreater, kPause, kPause, kEsc, kEsc}), 0);
  ASSERT_FALSE(page_.waits.empty());
  EXPECT_EQ(page_.waits.front(), Page::kNoLimit) << "the menu";
  EXPECT_NE(std::find(page_.waits.begin(), page_.waits.end(), kPollWaitMs), page_.waits.end())
      << "the glyph editor's poll";
  for (int w : page_.waits) {
    EXPECT_TRUE(w == Page::kNoLimit || w == kPollWaitMs || w == 0) << w;
  }
}

TEST_F(PageHostRun, ShowsThePictureOnlyWhenItChanges) {
  // The menu hides the cursor: moving the pointer changes nothing on the screen.
  ASSERT_EQ(run({pointer(10, 10, 0), kPause, pointer(500, 300, 0), kPause, pointer(900, 590, 0),
                 kPause, kEsc}),
            0);
  ASSERT_EQ(page_.shown.size(), 2u);
  const TestPage::Picture& menu = page_.shown[0];
  EXPECT_EQ(menu.width, 320);
  EXPECT_EQ(menu.height, 200);
  EXPECT_EQ(menu.pixels[0], 0xFF3C503Cu) << "palette entry 0, (15, 20, 15)";
  EXPECT_EQ(page_.shown[1].width, 640) << "the text screen after Escape";
  EXPECT_EQ(page_.shown[1].height, 400);
}

TEST_F(PageHostRun, OffersEachWrittenFileOnceWithTheBytesPlayWrites) {
  ASSERT_EQ(run({key("F2", "F2"), kPause, key("F2", "F2", true), kPause, kEsc}), 0);
  EXPECT_EQ(page_.offers, (std::map<std::string, int>{{"SAMPLE.new", 1}, {"SAMPLE.ppm", 1}}));
  const std::string script = "key F2\nkey Shift+F2\nkey Esc\nexpect-exit 0\n";
  EXPECT_EQ(page_.offered["SAMPLE.new"], played(script, "SAMPLE.new"));
  EXPECT_EQ(page_.offered["SAMPLE.ppm"], played(script, "SAMPLE.ppm"));
  EXPECT_EQ(chosen_.bytesOf(files_.parts("SAMPLE.DAT")), sample_) << "the target is only read";
  const std::vector<FilePart>& parts = page_.offeredParts["SAMPLE.new"];
  EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const FilePart& p) {
    return p.chosen == 0 && p.length > 0;
  })) << "the target's bytes outside the block are offered as its stretches";
  for (const std::string name : {"SAMPLE.new", "SAMPLE.ppm"}) {
    const std::string line = "fontblock: wrote " + name + " (" +
                             std::to_string(page_.offered[name].size()) + " bytes)\n";
    EXPECT_NE(page_.text.find(line), std::string::npos) << page_.text;
  }
}

// The browser fails the reads of a target changed since it was chosen: F2 and F3 are
// then file failures, shown as notices, and the menu goes on.
TEST_F(PageHostRun, ATargetThatTurnsUnreadableGivesFileErrorNotices) {
  page_.onEvent = [&](const PageEvent& e) {
    if (e.key == "F2") chosen_.unreadable.insert(0);
  };
  const PageEvent space = key(" ", "Space");
  ASSERT_EQ(
      run({key("F2", "F2"), kPause, space, kPause, key("F3", "F3"), kPause, space, kPause, kEsc}),
      0);
  EXPECT_EQ(page_.offers.count("SAMPLE.new"), 0u);
  // The menu, F2's notice, the menu, F3's notice, the menu, the text screen.
  ASSERT_EQ(page_.shown.size(), 6u);
  const std::vector<uint32_t>& menu = page_.shown[0].pixels;
  EXPECT_NE(page_.shown[1].pixels, menu);
  EXPECT_EQ(page_.shown[2].pixels, menu);
  EXPECT_NE(page_.shown[3].pixels, menu);
  EXPECT_EQ(page_.shown[4].pixels, menu);
}

TEST_F(PageHostRun, ShiftF3WithoutADumpSaysHowToGiveOne) {
  const std::string note = "fontblock: there is no dump file SAMPLE.ppm yet: choose one with";
  const PageEvent space = key(" ", "Space");
  // The program's notice takes a key, then the menu's Escape ends it.
  ASSERT_EQ(run({key("F3", "F3", true), kPause, space, kEsc}), 0);
  EXPECT_NE(page_.text.find(note), std::string::npos) << page_.text;

  page_.text.clear();
  ASSERT_EQ(run({key("F2", "F2", true), kPause, key("F3", "F3", true), kPause, kEsc}), 0);
  EXPECT_EQ(page_.text.find("no dump file"), std::string::npos)
      << "a dump is there: " << page_.text;
}

TEST_F(PageHostRun, EachPressAndReleaseReachesTheEditor) {
  // Press and release come at once; the editor must see the press to paint the cell.
  ASSERT_EQ(run({kGreater, kPause, pointer(73, 253, 1), pointer(73, 253, 0), kEsc,
                 key("F2", "F2", true), kEsc}),
            0);
  const std::vector<uint8_t> clicked = played(
      "key >\nmouse 48 84 left\nmouse 48 84\nkey Esc\nkey Shift+F2\nkey Esc\nexpect-exit 0\n",
      "SAMPLE.ppm");
  EXPECT_EQ(page_.offered["SAMPLE.ppm"], clicked);
  EXPECT_NE(clicked, played("key >\nkey Esc\nkey Shift+F2\nkey Esc\nexpect-exit 0\n", "SAMPLE.ppm"))
      << "the click must change the dump for this test to tell";
}

TEST_F(PageHostRun, AFastStrokePaintsEveryCellItCrosses) {
  // The glyph widened to 15 columns, then a press in cell (0, 6), one move to cell
  // (14, 6) and the release there, all come at once; at 3x the canvas point of cell
  // (c, 6) is (73 + 24c, 397). The editor paints each cell between as play's script,
  // cell by cell, does.
  std::vector<std::optional<PageEvent>> events = {kGreater};
  for (int i = 0; i < 11; ++i) events.push_back(key("ArrowRight", "ArrowRight"));
  events.push_back(kPause);
  for (const PageEvent& e : {pointer(73, 397, 1), pointer(409, 397, 1), pointer(409, 397, 0), kEsc,
                             key("F2", "F2", true), kEsc}) {
    events.push_back(e);
  }
  ASSERT_EQ(run(events), 0);

  std::string cellByCell, endsOnly;
  for (int c = 0; c < 15; ++c) {
    const std::string cell = "mouse " + std::to_string(48 + 16 * c) + " 132 left\n";
    cellByCell += cell;
    if (c == 0 || c == 14) endsOnly += cell;
  }
  const auto script = [](const std::string& stroke) {
    std::string s = "key >\n";
    for (int i = 0; i < 11; ++i) s += "key Right\n";
    return s + stroke + "mouse 272 132\nkey Esc\nkey Shift+F2\nkey Esc\nexpect-exit 0\n";
  };
  const std::vector<uint8_t> painted = played(script(cellByCell), "SAMPLE.ppm");
  EXPECT_TRUE(page_.offered["SAMPLE.ppm"] == painted)
      << "the dump is not what painting the row's cells one by one gives";
  EXPECT_NE(painted, played(script(endsOnly), "SAMPLE.ppm"))
      << "the stroke's ends alone must paint less for this test to tell";
}

TEST_F(PageHostRun, PageKeysStayWithThePage) {
  const PageEvent ctrlF5 = key("F5", "F5", false, true);
  ASSERT_EQ(run({key("F11", "F11", false, true), key("Enter", "Enter", false, false, true), ctrlF5,
                 kEsc}),
            0);
  EXPECT_EQ(page_.aspectToggles, 1);
  EXPECT_EQ(page_.fullscreenToggles, 1);
  ASSERT_EQ(page_.screenshots.size(), 1u);
  EXPECT_EQ(page_.screenshots[0].width, 320);
  EXPECT_EQ(page_.screenshots[0].pixels, page_.shown[0].pixels) << "the menu, no cursor";
  EXPECT_EQ(page_.shown.size(), 2u) << "the menu was never drawn again";

  // The screenshots are numbered on across the page's runs.
  EXPECT_EQ(page_.screenshotNames, std::vector<std::string>{"fontblock-000.png"});
  EXPECT_NE(page_.text.find("fontblock: screenshot fontblock-000.png\n"), std::string::npos);
  page_ = TestPage(chosen_);
  ASSERT_EQ(run({ctrlF5, ctrlF5, kEsc}), 0);
  EXPECT_EQ(page_.screenshotNames,
            (std::vector<std::string>{"fontblock-001.png", "fontblock-002.png"}));
  EXPECT_EQ(screenshots_, 3);
}

TEST_F(PageHostRun, EndsWithTheStatusAndMessageOfTheProgram) {
  put("ZERO.DAT", std::vector<uint8_t>(1000, 0));
  chosen_.unreadable.insert(put("GONE.DAT", sample_));
  // The sample cut inside its block's font headers: a short read while starting.
  const uint8_t signature[] = {'P', 'P', 'M', 0, 'V'};
  const auto block =
      std::search(sample_.begin(), sample_.end(), std::begin(signature), std::end(signature));
  put("CUT.DAT", std::vector<uint8_t>(sample_.begin(), block + 1100));
  struct Case {
    const char* name;
    std::vector<std::optional<PageEvent>> events;
    std::string target;
    std::string text;
    int status;
    int lastWidth;  // of the last picture shown: the mode is left as the program left it
  };
  const Case cases[] = {
      {"Ctrl+C", {key("c", "KeyC", false, true)}, "SAMPLE.DAT", "^C", 255, 320},
      {"a target cut short", {}, "CUT.DAT", "File error 100 at ", 100, 640},
      {"a target that is missing", {}, "NONE.DAT", "File doesn't exist:NONE.DAT", 1, 640},
      {"a target without a block", {}, "ZERO.DAT", "No font block", 1, 640},
      {"a target the browser no longer reads", {}, "GONE.DAT", "File error 5 at ", 5, 640},
  };
  for (const Case& c : cases) {
    page_ = TestPage(chosen_);
    EXPECT_EQ(run(c.events, c.target), c.status) << c.name;
    EXPECT_NE(page_.text.find(c.text), std::string::npos) << c.name << ": " << page_.text;
    ASSERT_FALSE(page_.shown.empty()) << c.name;
    EXPECT_EQ(page_.shown.back().width, c.lastWidth) << c.name;
  }
}

}  // namespace
}  // namespace hosts
