#include "hosts/sdl/window_events.h"

#include <gtest/gtest.h>

#include <deque>

#include "pc/program_exit.h"
#include "testkit/test_shapes.h"

namespace hosts {
namespace {

using Kind = WindowEvent::Kind;

// The picture at scale 3 in a window 80 pixels wider than it: bars of 40 left and right.
constexpr Rect kPicture{40, 0, 960, 600};

WindowEvent event(Kind kind) {
  WindowEvent e;
  e.kind = kind;
  return e;
}

WindowEvent keyDown(Key key, bool ctrl = false, char letter = 0) {
  WindowEvent e = event(Kind::kKeyDown);
  e.key.key = key;
  e.key.ctrl = ctrl;
  e.key.letter = letter;
  return e;
}

WindowEvent text(std::string typed, bool ctrl = false, bool alt = false) {
  WindowEvent e = event(Kind::kText);
  e.text = std::move(typed);
  e.ctrl = ctrl;
  e.alt = alt;
  return e;
}

WindowEvent pointerAt(Kind kind, int x, int y, uint16_t button = 0) {
  WindowEvent e = event(kind);
  e.x = x;
  e.y = y;
  e.button = button;
  e.picture = kPicture;
  return e;
}

TEST(WindowEvents, KeysTextAndWindowEventsHaveTheirEffects) {
  struct Case {
    const char* name;
    WindowEvent event;
    bool endProgram, redraw;
    std::optional<bool> systemCursor;
    KeyAction key;
    std::vector<uint8_t> text;
  } cases[] = {
      {"close", event(Kind::kClose), true, false, {}, {}, {}},
      {"redraw", event(Kind::kRedraw), false, true, {}, {}, {}},
      {"pointer leaves: the system's pointer shows",
       event(Kind::kPointerLeft),
       false,
       false,
       true,
       {},
       {}},
      {"F4", keyDown(Key::kF4), false, false, {}, {KeyAction::Kind::kExtended, 0x3E}, {}},
      {"Ctrl+C is the break",
       keyDown(Key::kLetter, true, 'c'),
       false,
       false,
       {},
       {KeyAction::Kind::kBreak, 0},
       {}},
      {"a letter comes as text, not as a key",
       keyDown(Key::kLetter, false, 'a'),
       false,
       false,
       {},
       {},
       {}},
      {"typed text in code page 437", text("a\xC3\xA9"), false, false, {}, {}, {'a', 0x82}},
      {"text beside Ctrl+letter is no second key", text("c", true), false, false, {}, {}, {}},
      {"AltGr (Ctrl+Alt) types text", text("@", true, true), false, false, {}, {}, {'@'}},
      {"other events do nothing", event(Kind::kOther), false, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EventEffect effect = eventEffect(c.event, Pointer{});
    EXPECT_EQ(effect.endProgram, c.endProgram);
    EXPECT_EQ(effect.redraw, c.redraw);
    EXPECT_EQ(effect.systemCursor, c.systemCursor);
    EXPECT_EQ(effect.key, c.key);
    EXPECT_EQ(effect.text, c.text);
    EXPECT_FALSE(effect.pointer.has_value());
    EXPECT_FALSE(effect.buttonsChanged);
  }
}

TEST(WindowEvents, PointerEventsMoveTheDriversPointer) {
  const Pointer none{};
  const Pointer at{true, 20, 20, 0};
  const Pointer leftHeld{true, 20, 20, pc::kLeftButton};
  const Pointer bothHeld{true, 20, 20, pc::kLeftButton | pc::kRightButton};
  struct Case {
    const char* name;
    Pointer before;
    WindowEvent event;
    std::optional<Pointer> pointer;  // what the driver is given
    bool buttonsChanged;
    bool systemCursor;
  } cases[] = {
      // Window point (70, 60) is picture pixel (10, 20): driver (20, 20).
      {"first move", none, pointerAt(Kind::kPointerMoved, 70, 60), at, false, false},
      {"the first move counts at the driver's own (0, 0)", none,
       pointerAt(Kind::kPointerMoved, 40, 0), Pointer{true, 0, 0, 0}, false, false},
      {"a move within the same pixel gives nothing", at, pointerAt(Kind::kPointerMoved, 71, 62),
       std::nullopt, false, false},
      {"a move keeps the held buttons", leftHeld, pointerAt(Kind::kPointerMoved, 73, 60),
       Pointer{true, 22, 20, pc::kLeftButton}, false, false},
      {"over the bar: clamped to the edge, the system's pointer shows", at,
       pointerAt(Kind::kPointerMoved, 10, 10), Pointer{true, 0, 3, 0}, false, true},
      {"left press", at, pointerAt(Kind::kButtonDown, 70, 60, pc::kLeftButton), leftHeld, true,
       false},
      {"right press with left held", leftHeld,
       pointerAt(Kind::kButtonDown, 70, 60, pc::kRightButton), bothHeld, true, false},
      {"left release with both held", bothHeld, pointerAt(Kind::kButtonUp, 70, 60, pc::kLeftButton),
       Pointer{true, 20, 20, pc::kRightButton}, true, false},
      {"another button is only a move", at, pointerAt(Kind::kButtonDown, 70, 60, 0), std::nullopt,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EventEffect effect = eventEffect(c.event, c.before);
    EXPECT_EQ(effect.pointer, c.pointer);
    EXPECT_EQ(effect.buttonsChanged, c.buttonsChanged);
    EXPECT_EQ(effect.systemCursor, c.systemCursor);
    EXPECT_EQ(effect.key, KeyAction{});
  }
}

struct NoHost : pc::Host {
  void waitForInput() override {}
  void poll() override {}
};

// Gives its events one by one and keeps what the pump asked of it.
class FakeWindow : public EventWindow {
 public:
  explicit FakeWindow(std::vector<WindowEvent> events) : events_(events.begin(), events.end()) {}

  std::optional<WindowEvent> nextEvent(int waitMs) override {
    waits.push_back(waitMs);
    if (events_.empty()) return std::nullopt;
    WindowEvent e = events_.front();
    events_.pop_front();
    return e;
  }
  void apply(const EventEffect& effect) override { applied.push_back(effect); }

  size_t left() const { return events_.size(); }
  std::vector<int> waits;
  std::vector<EventEffect> applied;

 private:
  std::deque<WindowEvent> events_;
};

class EventPumpTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> drain() {
    std::vector<uint8_t> bytes;
    while (keyboard_.queued() > 0) bytes.push_back(keyboard_.read());
    return bytes;
  }

  std::array<uint8_t, 4096> shapes_ = testkit::testShapes();
  pc::Video video_{shapes_};
  pc::Console console_{video_};
  NoHost host_;
  pc::Keyboard keyboard_{console_, host_};
  pc::MouseDriver mouse_;
  EventPump pump_{keyboard_, mouse_};
};

TEST_F(EventPumpTest, OnlyKeysBreaksAndPointerChangesReachTheProgram) {
  struct Case {
    const char* name;
    std::vector<WindowEvent> events;
    bool reached;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing came", {}, false, {}},
      {"a key among the window's own events",
       {event(Kind::kRedraw), event(Kind::kPointerLeft), keyDown(Key::kEnter, false),
        keyDown(Key::kF5, true), event(Kind::kOther)},
       true,
       {13}},
      {"only the window's own", {event(Kind::kRedraw), keyDown(Key::kF11, true)}, false, {}},
      {"text and keys in their order",
       {text("ab"), keyDown(Key::kF4), text("c", true)},
       true,
       {'a', 'b', 0, 0x3E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window(c.events);
    EXPECT_EQ(pump_.take(window, 10), c.reached);
    EXPECT_EQ(window.applied.size(), c.events.size());
    EXPECT_EQ(window.left(), 0u);
    EXPECT_EQ(drain(), c.bytes);
  }
}

TEST_F(EventPumpTest, WaitsOnlyForTheFirstEvent) {
  FakeWindow window({event(Kind::kRedraw), event(Kind::kRedraw)});
  pump_.take(window, 10);
  EXPECT_EQ(window.waits, (std::vector<int>{10, 0, 0}));
}

TEST_F(EventPumpTest, BreakKeyLatchesTheBreak) {
  FakeWindow window({keyDown(Key::kLetter, true, 'c')});
  EXPECT_TRUE(pump_.take(window, 0));
  EXPECT_TRUE(keyboard_.breakLatched());
  EXPECT_EQ(keyboard_.queued(), 0u);
}

TEST_F(EventPumpTest, StopsAfterEachButtonChangeSoTheProgramSeesIt) {
  // A click within one wait: press, move, release, then a key.
  FakeWindow window({pointerAt(Kind::kButtonDown, 70, 60, pc::kLeftButton),
                     pointerAt(Kind::kPointerMoved, 76, 60),
                     pointerAt(Kind::kButtonUp, 76, 60, pc::kLeftButton), keyDown(Key::kEscape)});
  EXPECT_TRUE(pump_.take(window, 10));
  EXPECT_EQ(window.left(), 3u);
  pc::MouseState s = mouse_.state();
  EXPECT_EQ(s.buttons, pc::kLeftButton);
  EXPECT_EQ(s.x, 20);
  EXPECT_EQ(s.y, 20);

  EXPECT_TRUE(pump_.take(window, 10));
  EXPECT_EQ(window.left(), 1u);
  s = mouse_.state();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 24);
  EXPECT_EQ(keyboard_.queued(), 0u);

  EXPECT_TRUE(pump_.take(window, 10));
  EXPECT_EQ(drain(), std::vector<uint8_t>{27});
  EXPECT_EQ(pump_.pointer(), (Pointer{true, 24, 20, 0}));
}

TEST_F(EventPumpTest, PointerSurvivesTheDriversReset) {
  FakeWindow window({pointerAt(Kind::kPointerMoved, 70, 60)});
  pump_.take(window, 10);
  mouse_.reset();
  // The host gives nothing again: the pointer has not moved.
  FakeWindow same({pointerAt(Kind::kPointerMoved, 70, 60)});
  EXPECT_FALSE(pump_.take(same, 10));
  EXPECT_EQ(mouse_.query().x, 20);
  EXPECT_EQ(mouse_.query().y, 20);
}

TEST_F(EventPumpTest, ClosingTheWindowEndsTheProgramWithZero) {
  FakeWindow window({keyDown(Key::kEscape), event(Kind::kClose), keyDown(Key::kEnter)});
  try {
    pump_.take(window, 10);
    FAIL() << "the pump returned after a close";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(window.left(), 1u);
}

}  // namespace
}  // namespace hosts
