/*
 * Checks the host event rules at three depths. Tables of cases give eventEffect one event and a
 * starting pointer and compare the effect; a geometric test holds strokeSteps to the straight
 * line; and the fixture runs an EventPump on real keyboard and mouse objects, fed by a scripted
 * source. The pump tests call take one call at a time and look at the mouse, the key queue and the
 * events still waiting after it, because how much one call gives is itself a rule under test.
 * Small builders make the events, with pointer positions given as window points in a picture drawn
 * at scale 3.
 */
#include "hosts/input/event_pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <ostream>

#include "pc/program_exit.h"
#include "testkit/test_shapes.h"

namespace hosts {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in Pointer's own
// namespace; inside the unnamed namespace below it would not be found, and failures would print
// raw bytes.
void PrintTo(const Pointer& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << (p.given ? "" : ", not given") << ", buttons " << p.buttons
      << ")";
}

namespace {

using Kind = InputEvent::Kind;

// The picture at scale 3 in an area 80 pixels wider than it: bars of 40 left and right.
constexpr Rect kPicture{40, 0, 960, 600};

// Leaves all but the kind at its default, which is enough for the kinds whose effect reads no
// other field: close, pointer left, redraw and other.
InputEvent event(Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// `letter` matters only with Key::kLetter; the named keys leave it 0.
InputEvent keyDown(Key key, bool ctrl = false, char letter = 0) {
  InputEvent e = event(Kind::kKeyDown);
  e.key.key = key;
  e.key.ctrl = ctrl;
  e.key.letter = letter;
  return e;
}

InputEvent text(std::string typed, bool ctrl = false, bool alt = false) {
  InputEvent e = event(Kind::kText);
  e.text = std::move(typed);
  e.ctrl = ctrl;
  e.alt = alt;
  return e;
}

// Sets the picture for each pointer event, since toDriver places the point relative to it. With
// kPicture, x = 73 is (73 - 40) / 3 = column 11, so driver x 22. `button` stays 0 for a move.
InputEvent pointerAt(Kind kind, int x, int y, uint16_t button = 0) {
  InputEvent e = event(kind);
  e.x = x;
  e.y = y;
  e.button = button;
  e.picture = kPicture;
  return e;
}

// The pointer at (x, y) with exactly `buttons` held, as the page tells it.
InputEvent pointerState(int x, int y, uint16_t buttons) {
  // `button` stays 0 here: the effect of a kPointerState comes from `buttons` alone, which
  // replaces the held set instead of adding to it or taking from it.
  InputEvent e = pointerAt(Kind::kPointerState, x, y);
  e.buttons = buttons;
  return e;
}

// One row for each kind of event that is not a pointer event. The letter rows belong together: a
// plain letter gives no key action because its text event brings the byte, while a letter with
// Ctrl acts at the key press and its text is dropped, so neither is typed twice.
TEST(InputEvents, KeysTextAndWindowEventsHaveTheirEffects) {
  struct Case {
    const char* name;
    InputEvent event;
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
    // The starting pointer can be the default one, as none of these kinds reads it.
    const EventEffect effect = eventEffect(c.event, Pointer{});
    EXPECT_EQ(effect.endProgram, c.endProgram);
    EXPECT_EQ(effect.redraw, c.redraw);
    EXPECT_EQ(effect.systemCursor, c.systemCursor);
    EXPECT_EQ(effect.key, c.key);
    EXPECT_EQ(effect.text, c.text);
    // An effect with a pointer would make the pump call the mouse driver, so a key, text or window
    // event must leave it empty.
    EXPECT_FALSE(effect.pointer.has_value());
    EXPECT_FALSE(effect.buttonsChanged);
  }
}

// Each row starts from a known pointer and compares what the driver would be given. Points (70,
// 60) and (71, 62) both fall in pixel (10, 20), so going from one to the other gives nothing.
// Point (10, 10) lies in the left bar: the column is clamped to 0, the row is 10 / 3 = 3, and the
// system's pointer shows.
TEST(InputEvents, PointerEventsMoveTheDriversPointer) {
  // Not yet given, though its position is (0, 0) like a real one. That flag is what lets a first
  // move to (0, 0) through; comparing positions alone would drop it.
  const Pointer none{};
  const Pointer at{true, 20, 20, 0};
  const Pointer leftHeld{true, 20, 20, pc::kLeftButton};
  const Pointer bothHeld{true, 20, 20, pc::kLeftButton | pc::kRightButton};
  struct Case {
    const char* name;
    Pointer before;
    InputEvent event;
    std::optional<Pointer> pointer;  // what the driver is given
    bool buttonsChanged;
    bool systemCursor;
  } cases[] = {
      // Point (70, 60) is picture pixel (10, 20): driver (20, 20).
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
      {"the buttons held, told: both pressed at once", at,
       pointerState(70, 60, pc::kLeftButton | pc::kRightButton), bothHeld, true, false},
      {"the buttons held, told: left let go of", bothHeld, pointerState(70, 60, pc::kRightButton),
       Pointer{true, 20, 20, pc::kRightButton}, true, false},
      {"the buttons held, told again within the same pixel", leftHeld,
       pointerState(71, 62, pc::kLeftButton), std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EventEffect effect = eventEffect(c.event, c.before);
    EXPECT_EQ(effect.pointer, c.pointer);
    // Checked apart from the pointer because the pump stops on this flag; a button that is neither
    // left nor right must not set it.
    EXPECT_EQ(effect.buttonsChanged, c.buttonsChanged);
    EXPECT_EQ(effect.systemCursor, c.systemCursor);
    EXPECT_EQ(effect.key, KeyAction{});
  }
}

// The path depends on the buttons held before the event, not after it. A press after a jump
// therefore has no path, while a release after one has. In a plain move the last step is left out
// of the path because `pointer` is that step; when a button changes it stays, so the end point is
// given twice, first with the old buttons and then with the new: for the release at x = 76, (24,
// 20) held and then (24, 20) free.
TEST(InputEvents, AMoveWithAButtonHeldPassesEveryPixelOnTheWay) {
  constexpr uint16_t kLeft = pc::kLeftButton;
  const Pointer leftHeld{true, 20, 20, kLeft};
  struct Case {
    const char* name;
    Pointer before;
    InputEvent event;
    std::vector<Pointer> path;
    Pointer pointer;
  } cases[] = {
      // Point (70 + 3k, 60) is driver (20 + 2k, 20).
      {"one pixel: no path",
       leftHeld,
       pointerAt(Kind::kPointerMoved, 73, 60),
       {},
       {true, 22, 20, kLeft}},
      {"three pixels: the two between",
       leftHeld,
       pointerAt(Kind::kPointerMoved, 79, 60),
       {{true, 22, 20, kLeft}, {true, 24, 20, kLeft}},
       {true, 26, 20, kLeft}},
      {"up and left, the diagonal",
       leftHeld,
       pointerAt(Kind::kPointerMoved, 64, 54),
       {{true, 18, 19, kLeft}},
       {true, 16, 18, kLeft}},
      {"no button held: straight there",
       Pointer{true, 20, 20, 0},
       pointerAt(Kind::kPointerMoved, 79, 60),
       {},
       {true, 26, 20, 0}},
      {"a press away from the pointer: straight there",
       Pointer{true, 20, 20, 0},
       pointerAt(Kind::kButtonDown, 79, 60, kLeft),
       {},
       {true, 26, 20, kLeft}},
      {"a release away: the way there held, then the release",
       leftHeld,
       pointerAt(Kind::kButtonUp, 76, 60, kLeft),
       {{true, 22, 20, kLeft}, {true, 24, 20, kLeft}},
       {true, 24, 20, 0}},
      {"a second button away: the way there with the first",
       leftHeld,
       pointerAt(Kind::kButtonDown, 73, 60, pc::kRightButton),
       {{true, 22, 20, kLeft}},
       {true, 22, 20, kLeft | pc::kRightButton}},
      {"the buttons held, told: a move with the button held",
       leftHeld,
       pointerState(79, 60, kLeft),
       {{true, 22, 20, kLeft}, {true, 24, 20, kLeft}},
       {true, 26, 20, kLeft}},
      {"the buttons held, told: a release away",
       leftHeld,
       pointerState(76, 60, 0),
       {{true, 22, 20, kLeft}, {true, 24, 20, kLeft}},
       {true, 24, 20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EventEffect effect = eventEffect(c.event, c.before);
    EXPECT_EQ(effect.path, c.path);
    EXPECT_EQ(effect.pointer, c.pointer);
  }
}

// Covers no movement, both axes, the exact diagonal, shallow and steep lines, and most of them in
// both directions, since rounding of negative offsets takes its own branch. From (0, 0) to (8, 2)
// there are 4 columns and 2 rows, so four steps with rows 0.5, 1, 1.5 and 2 rounded to 1, 1, 2, 2.
TEST(InputEvents, StrokeStepsFollowTheLineAPixelAtATime) {
  struct Case {
    int fromX, fromY, toX, toY;
  } cases[] = {
      {20, 20, 20, 20},    {20, 20, 22, 20},  {20, 20, 200, 20},  {200, 20, 20, 20},
      {40, 10, 40, 150},   {40, 150, 40, 10}, {48, 84, 240, 180}, {240, 180, 48, 84},
      {0, 0, 8, 2},        {8, 2, 0, 0},      {0, 0, 638, 199},   {638, 0, 0, 199},
      {100, 50, 106, 199}, {300, 7, 0, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.fromX << ", " << c.fromY << ") to (" << c.toX << ", " << c.toY << ")");
    const Pointer from{true, c.fromX, c.fromY, pc::kRightButton};
    const std::vector<Pointer> steps = strokeSteps(from, c.toX, c.toY);
    // Halving the difference agrees with strokeSteps, which halves each x first, only because
    // every x in the table is even. From 1 to 2 this would give 0 columns and strokeSteps 1.
    const int dc = (c.toX - c.fromX) / 2, dr = c.toY - c.fromY;
    const int n = std::max(std::abs(dc), std::abs(dr));
    ASSERT_EQ(steps.size(), static_cast<size_t>(n));
    // With no steps there is no last one, so back() below must not be reached; the size check
    // above has already covered this case.
    if (n == 0) continue;
    EXPECT_EQ(steps.back(), (Pointer{true, c.toX, c.toY, pc::kRightButton}));
    Pointer last = from;
    for (const Pointer& p : steps) {
      EXPECT_EQ(p.buttons, pc::kRightButton);
      EXPECT_TRUE(p.given);
      // One pixel further along the longer axis, at most one along the other.
      const int stepC = (p.x - last.x) / 2, stepR = p.y - last.y;
      EXPECT_EQ(std::max(std::abs(stepC), std::abs(stepR)), 1);
      // On an exact diagonal the column counts as the longer axis, here and in the choice of `t`
      // below. As n is not 0, the longer axis has a nonzero length and the division for `t` is
      // sound.
      EXPECT_EQ(std::abs(dc) >= std::abs(dr) ? std::abs(stepC) : std::abs(stepR), 1);
      // Within half a pixel of the straight line.
      const double t = std::abs(dc) >= std::abs(dr) ? double(p.x - c.fromX) / (c.toX - c.fromX)
                                                    : double(p.y - c.fromY) / (c.toY - c.fromY);
      // `t` is the share of the longer axis covered so far, so `t * dc` is the exact column. The
      // limit includes 0.5 because a half is rounded a full half away: the first step from (0, 0)
      // to (8, 2) is at row 1 where the line is at 0.5.
      EXPECT_LE(std::abs((p.x - c.fromX) / 2.0 - t * dc), 0.5);
      EXPECT_LE(std::abs(p.y - c.fromY - t * dr), 0.5);
      last = p;
    }
  }
}

// Both calls can be empty: the tests run the pump themselves, and drain reads the keyboard only
// while keys are queued.
struct NoHost : pc::Host {
  void waitForInput() override {}
  void poll() override {}
};

// Gives its events one by one and keeps what the pump asked of it.
class FakeSource : public EventSource {
 public:
  explicit FakeSource(std::vector<InputEvent> events) : events_(events.begin(), events.end()) {}

  std::optional<InputEvent> nextEvent(int waitMs) override {
    // Noted before the queue is looked at, so the call that finds nothing is counted too.
    waits.push_back(waitMs);
    if (events_.empty()) return std::nullopt;
    InputEvent e = events_.front();
    events_.pop_front();
    return e;
  }
  void apply(const EventEffect& effect) override { applied.push_back(effect); }

  // Events the pump has not taken yet, which shows where a call of take stopped.
  size_t left() const { return events_.size(); }
  std::vector<int> waits;
  std::vector<EventEffect> applied;

 private:
  std::deque<InputEvent> events_;
};

class EventPumpTest : public ::testing::Test {
 protected:
  // Empties the queue, so that the next case in a loop starts without keys. An extended key comes
  // out as two bytes, 0 and then its code: F4 gives 0, 0x3E.
  std::vector<uint8_t> drain() {
    std::vector<uint8_t> bytes;
    while (keyboard_.queued() > 0) bytes.push_back(keyboard_.read());
    return bytes;
  }

  // The order of these members matters: each is built from ones declared above it, and C++
  // constructs members in declaration order.
  std::array<uint8_t, 4096> shapes_ = testkit::testShapes();
  pc::Video video_{shapes_};
  pc::Console console_{video_};
  NoHost host_;
  pc::Keyboard keyboard_{console_, host_};
  pc::MouseDriver mouse_;
  EventPump pump_{keyboard_, mouse_};
};

// In the second case Enter is followed by events that give the program nothing, and the result
// must still be true: take gathers it over all the events of the call. No button is held or
// changed here, so one call empties the source.
TEST_F(EventPumpTest, OnlyKeysBreaksAndPointerChangesReachTheProgram) {
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    bool reached;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing came", {}, false, {}},
      {"a key among the host's own events",
       {event(Kind::kRedraw), event(Kind::kPointerLeft), keyDown(Key::kEnter, false),
        keyDown(Key::kF5, true), event(Kind::kOther)},
       true,
       {13}},
      {"only the host's own", {event(Kind::kRedraw), keyDown(Key::kF11, true)}, false, {}},
      {"text and keys in their order",
       {text("ab"), keyDown(Key::kF4), text("c", true)},
       true,
       {'a', 'b', 0, 0x3E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSource source(c.events);
    EXPECT_EQ(pump_.take(source, 10), c.reached);
    // The source is handed the effect of each event, also of those whose keys went to the program.
    EXPECT_EQ(source.applied.size(), c.events.size());
    EXPECT_EQ(source.left(), 0u);
    EXPECT_EQ(drain(), c.bytes);
  }
}

TEST_F(EventPumpTest, WaitsOnlyForTheFirstEvent) {
  FakeSource source({event(Kind::kRedraw), event(Kind::kRedraw)});
  pump_.take(source, 10);
  // Three calls for two events: the first may wait, the second takes what is there, and the third
  // finds nothing and ends the loop. Waiting again after the first would hold back keys already
  // taken in.
  EXPECT_EQ(source.waits, (std::vector<int>{10, 0, 0}));
}

TEST_F(EventPumpTest, BreakKeyLatchesTheBreak) {
  FakeSource source({keyDown(Key::kLetter, true, 'c')});
  EXPECT_TRUE(pump_.take(source, 0));
  EXPECT_TRUE(keyboard_.breakLatched());
  // The break goes by its latch alone; no byte is queued beside it.
  EXPECT_EQ(keyboard_.queued(), 0u);
}

TEST_F(EventPumpTest, StopsAfterEachButtonChangeSoTheProgramSeesIt) {
  // A click within one wait: press, a move of two pixels, release, then a key.
  FakeSource source({pointerAt(Kind::kButtonDown, 70, 60, pc::kLeftButton),
                     pointerAt(Kind::kPointerMoved, 76, 60),
                     pointerAt(Kind::kButtonUp, 76, 60, pc::kLeftButton), keyDown(Key::kEscape)});
  // The button change ends the call, though three more events are waiting.
  EXPECT_TRUE(pump_.take(source, 10));
  EXPECT_EQ(source.left(), 3u);
  pc::MouseState s = mouse_.state();
  EXPECT_EQ(s.buttons, pc::kLeftButton);
  EXPECT_EQ(s.x, 20);
  EXPECT_EQ(s.y, 20);

  // The move, a pixel a call with the button held.
  EXPECT_TRUE(pump_.take(source, 10));
  EXPECT_EQ(source.left(), 2u);
  EXPECT_EQ(mouse_.state().x, 22);
  EXPECT_TRUE(pump_.take(source, 10));
  // Still 2: this call gives the stroke's remaining step and asks the source for nothing.
  EXPECT_EQ(source.left(), 2u);
  EXPECT_EQ(mouse_.state().x, 24);
  EXPECT_EQ(mouse_.state().buttons, pc::kLeftButton);

  // The release is at the pixel already reached, so it has no path and one call is enough. It also
  // stops the call, which is why Escape is not queued yet.
  EXPECT_TRUE(pump_.take(source, 10));
  EXPECT_EQ(source.left(), 1u);
  s = mouse_.state();
  EXPECT_EQ(s.buttons, 0);
  EXPECT_EQ(s.x, 24);
  EXPECT_EQ(keyboard_.queued(), 0u);

  EXPECT_TRUE(pump_.take(source, 10));
  EXPECT_EQ(drain(), std::vector<uint8_t>{27});
  EXPECT_EQ(pump_.pointer(), (Pointer{true, 24, 20, 0}));
}

// The point of picture pixel (column, row) in kPicture, a third into the pixel.
InputEvent atPixel(Kind kind, int column, int row, uint16_t button = 0) {
  return pointerAt(kind, kPicture.x + 3 * column + 1, kPicture.y + 3 * row + 1, button);
}
// The same point as atPixel gives, for events that tell the whole set of buttons held.
InputEvent stateAtPixel(int column, int row, uint16_t buttons) {
  return pointerState(kPicture.x + 3 * column + 1, kPicture.y + 3 * row + 1, buttons);
}

// Records the mouse after each call and compares the full list, so a skipped, repeated or
// reordered position fails. Both ways of telling the buttons must give the same list.
TEST_F(EventPumpTest, ADragGivesEveryPixelItCrossesOneACall) {
  constexpr uint16_t kLeft = pc::kLeftButton;
  struct Case {
    const char* name;
    std::vector<InputEvent> events;
    std::vector<Pointer> given;  // the mouse's state after each call
  } cases[] = {
      // In the glyph editor's enlarged view (cells of 8 x 8 pixels from pixel (20, 80)):
      // press in the top left cell, one jump down the diagonal across twelve cells, then
      // back along the row in three moves that come together, and release.
      {"fast",
       {atPixel(Kind::kButtonDown, 24, 84, kLeft), atPixel(Kind::kPointerMoved, 120, 180),
        atPixel(Kind::kPointerMoved, 100, 180), atPixel(Kind::kPointerMoved, 60, 180),
        atPixel(Kind::kPointerMoved, 24, 180), atPixel(Kind::kButtonUp, 24, 180, kLeft)},
       {}},
      // The same, as the page tells it: the buttons held with each event.
      {"fast, the buttons held told",
       {stateAtPixel(24, 84, kLeft), stateAtPixel(120, 180, kLeft), stateAtPixel(100, 180, kLeft),
        stateAtPixel(60, 180, kLeft), stateAtPixel(24, 180, kLeft), stateAtPixel(24, 180, 0)},
       {}},
      // Moves of a pixel each that come together are each seen.
      {"slow",
       {atPixel(Kind::kButtonDown, 24, 84, kLeft), atPixel(Kind::kPointerMoved, 25, 84),
        atPixel(Kind::kPointerMoved, 26, 85), atPixel(Kind::kPointerMoved, 26, 86),
        atPixel(Kind::kButtonUp, 26, 86, kLeft)},
       {{true, 48, 84, kLeft},
        {true, 50, 84, kLeft},
        {true, 52, 85, kLeft},
        {true, 52, 86, kLeft},
        {true, 52, 86, 0}}},
  };
  // The jump covers 96 columns and 96 rows, a step for each. The moves back cover 20, 40 and 36
  // columns, again 96, ending at x = 240 - 192 = 48. With the press and the release that makes 194
  // states.
  cases[0].given.push_back({true, 48, 84, kLeft});
  for (int i = 1; i <= 96; ++i) cases[0].given.push_back({true, 48 + 2 * i, 84 + i, kLeft});
  for (int i = 1; i <= 96; ++i) cases[0].given.push_back({true, 240 - 2 * i, 180, kLeft});
  cases[0].given.push_back({true, 48, 180, 0});
  cases[1].given = cases[0].given;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pump for each case, so that it starts with no pointer given instead of where the last
    // case ended.
    EventPump pump(keyboard_, mouse_);
    FakeSource source(c.events);
    std::vector<Pointer> given;
    // Goes on while steps are pending even when the source is empty. The bound on the size lets at
    // most one state too many in, so a pump that never finishes fails the comparison instead of
    // hanging the test.
    while ((source.left() > 0 || pump.stepping()) && given.size() <= c.given.size()) {
      EXPECT_TRUE(pump.take(source, 0));
      const pc::MouseState s = mouse_.state();
      given.push_back({true, s.x, s.y, s.buttons});
    }
    EXPECT_EQ(given, c.given);
  }
}

TEST_F(EventPumpTest, EventsWaitUntilTheStrokeIsGiven) {
  FakeSource source({atPixel(Kind::kButtonDown, 24, 84, pc::kLeftButton),
                     atPixel(Kind::kPointerMoved, 34, 84), keyDown(Key::kPageDown),
                     atPixel(Kind::kPointerMoved, 44, 84)});
  pump_.take(source, 0);  // the press
  // The first of these ten calls takes the move; the others give its remaining steps. Page Down
  // and the last move stay in the source throughout.
  for (int column = 25; column <= 34; ++column) {
    SCOPED_TRACE(column);
    EXPECT_TRUE(pump_.take(source, 0));
    EXPECT_EQ(mouse_.state().x, 2 * column);
    EXPECT_EQ(source.left(), 2u);
    EXPECT_EQ(keyboard_.queued(), 0u);
  }
  EXPECT_FALSE(pump_.stepping());
  // The key, then the next move's first step.
  EXPECT_TRUE(pump_.take(source, 0));
  // A key does not end the call, so the same take goes on to the next move and gives its first
  // step, column 35, at x = 70.
  EXPECT_EQ(drain(), (std::vector<uint8_t>{0, 0x51}));
  EXPECT_EQ(mouse_.state().x, 70);
  EXPECT_TRUE(pump_.stepping());
}

// Whether a move is news is judged by the pump's own pointer, which the driver's reset does not
// touch. So the driver has to keep the position itself: the host would not send it again until the
// pointer moved.
TEST_F(EventPumpTest, PointerSurvivesTheDriversReset) {
  FakeSource source({pointerAt(Kind::kPointerMoved, 70, 60)});
  pump_.take(source, 10);
  mouse_.reset();
  // The host gives nothing again: the pointer has not moved.
  FakeSource same({pointerAt(Kind::kPointerMoved, 70, 60)});
  EXPECT_FALSE(pump_.take(same, 10));
  EXPECT_EQ(mouse_.query().x, 20);
  EXPECT_EQ(mouse_.query().y, 20);
}

// The events before the close are handled as usual, and the throw comes before the close is
// applied or anything later is taken.
TEST_F(EventPumpTest, ClosingTheWindowEndsTheProgramWithZero) {
  FakeSource source({keyDown(Key::kEscape), event(Kind::kClose), keyDown(Key::kEnter)});
  try {
    pump_.take(source, 10);
    // Without this, a take that returned normally would skip the status check unnoticed.
    FAIL() << "the pump returned after a close";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  // The Enter behind the close is still waiting.
  EXPECT_EQ(source.left(), 1u);
}

}  // namespace
}  // namespace hosts
