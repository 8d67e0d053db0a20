#include "hosts/web/page_input.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

using Kind = KeyAction::Kind;

enum Mods : unsigned { kNoMods = 0, kShift = 1, kCtrl = 2, kAlt = 4, kRepeat = 8 };

PageEvent keyDown(const char* key, const char* code, unsigned mods = kNoMods) {
  PageEvent e;
  e.kind = PageEvent::Kind::kKeyDown;
  e.key = key;
  e.code = code;
  e.shift = (mods & kShift) != 0;
  e.ctrl = (mods & kCtrl) != 0;
  e.alt = (mods & kAlt) != 0;
  e.repeat = (mods & kRepeat) != 0;
  return e;
}

// What the pump gives the program for `event`: the key's action and the typed bytes.
struct Given {
  KeyAction action;
  std::vector<uint8_t> text;
};
Given given(const PageEvent& event) {
  Given g;
  for (const InputEvent& e : pageInputEvents(event)) {
    const EventEffect effect = eventEffect(e, Pointer{});
    if (effect.key.kind != Kind::kNone) g.action = effect.key;
    g.text.insert(g.text.end(), effect.text.begin(), effect.text.end());
  }
  return g;
}

TEST(PageInput, KeysGiveWhatTheWindowGives) {
  struct Case {
    const char* name;
    PageEvent event;
    KeyAction action;
    std::vector<uint8_t> text;
  };
  const Case cases[] = {
      {"F1", keyDown("F1", "F1"), {Kind::kExtended, 0x3B}, {}},
      {"Shift+F2", keyDown("F2", "F2", kShift), {Kind::kExtended, 0x55}, {}},
      {"F12", keyDown("F12", "F12"), {Kind::kExtended, 0x86}, {}},
      {"Escape", keyDown("Escape", "Escape"), {Kind::kByte, 27}, {}},
      {"Backspace", keyDown("Backspace", "Backspace"), {Kind::kByte, 8}, {}},
      {"Shift+Tab", keyDown("Tab", "Tab", kShift), {Kind::kExtended, 0x0F}, {}},
      {"Page Down", keyDown("PageDown", "PageDown"), {Kind::kExtended, 0x51}, {}},
      {"a letter is text", keyDown("a", "KeyA"), {}, {'a'}},
      {"a capital", keyDown("A", "KeyA", kShift), {}, {'A'}},
      {"'>' is text", keyDown(">", "Period", kShift), {}, {'>'}},
      {"space", keyDown(" ", "Space"), {}, {' '}},
      {"an accented letter", keyDown("\xC3\xA9", "Digit2"), {}, {0x82}},
      {"Ctrl+A", keyDown("a", "KeyA", kCtrl), {Kind::kByte, 1}, {}},
      {"Ctrl+Shift+Z", keyDown("Z", "KeyZ", kCtrl | kShift), {Kind::kByte, 26}, {}},
      {"Ctrl+letter of another script, by its place",
       keyDown("\xD1\x84", "KeyA", kCtrl),
       {Kind::kByte, 1},
       {}},
      {"Ctrl+',' in a letter's place stays ','", keyDown(",", "KeyM", kCtrl), {}, {}},
      {"AltGr, as Ctrl+Alt, types text", keyDown("@", "KeyQ", kCtrl | kAlt), {}, {'@'}},
      {"a dead key", keyDown("Dead", "BracketLeft"), {}, {}},
      {"keypad 7 under Num Lock: a digit", keyDown("7", "Numpad7"), {}, {'7'}},
      {"keypad '.' under Num Lock", keyDown(".", "NumpadDecimal"), {}, {'.'}},
      {"keypad 7 without Num Lock: Home", keyDown("Home", "Numpad7"), {Kind::kExtended, 0x47}, {}},
      {"Shift+keypad 8 under Num Lock: Up",
       keyDown("ArrowUp", "Numpad8", kShift),
       {Kind::kExtended, 0x48},
       {}},
      {"keypad 5 without Num Lock", keyDown("Clear", "Numpad5"), {}, {}},
      {"keypad Enter", keyDown("Enter", "NumpadEnter"), {Kind::kByte, 13}, {}},
  };
  for (const Case& c : cases) {
    const Given g = given(c.event);
    EXPECT_EQ(g.action, c.action) << c.name;
    EXPECT_EQ(g.text, c.text) << c.name;
  }
}

TEST(PageInput, BreakAndThePagesOwnKeys) {
  struct Case {
    const char* name;
    PageEvent event;
    KeyAction action;
  };
  const Case cases[] = {
      {"Ctrl+C", keyDown("c", "KeyC", kCtrl), {Kind::kBreak}},
      {"Ctrl+Pause, named Cancel", keyDown("Cancel", "Pause", kCtrl), {Kind::kBreak}},
      {"Ctrl+F5", keyDown("F5", "F5", kCtrl), {Kind::kScreenshot}},
      {"held Ctrl+F5 once", keyDown("F5", "F5", kCtrl | kRepeat), {}},
      {"Ctrl+F11", keyDown("F11", "F11", kCtrl), {Kind::kToggleAspect}},
      {"Alt+Enter", keyDown("Enter", "Enter", kAlt), {Kind::kToggleFullscreen}},
      {"Alt+keypad Enter", keyDown("Enter", "NumpadEnter", kAlt), {Kind::kToggleFullscreen}},
      {"F5 alone is the program's", keyDown("F5", "F5"), {Kind::kExtended, 0x3F}},
  };
  for (const Case& c : cases) {
    const Given g = given(c.event);
    EXPECT_EQ(g.action, c.action) << c.name;
    EXPECT_TRUE(g.text.empty()) << c.name;
  }
}

TEST(PageInput, PointerInDriverUnitsThroughTheLetterbox) {
  struct Case {
    const char* name;
    int x, y, width, height;
    bool aspect;
    uint16_t buttons;
    Pointer expected;
  };
  const Case cases[] = {
      {"top left", 0, 0, 960, 600, false, 0, {true, 0, 0, 0}},
      {"the editor's first cell at 3x", 73, 253, 960, 600, false, 1, {true, 48, 84, 1}},
      {"bottom right", 959, 599, 960, 600, false, 0, {true, 638, 199, 0}},
      {"a drag past the edge clamps", -5, 700, 960, 600, false, 2, {true, 0, 199, 2}},
      {"4:3 at 3x", 959, 719, 960, 720, true, 0, {true, 638, 199, 0}},
      {"4:3 middle", 480, 360, 960, 720, true, 0, {true, 320, 100, 0}},
      {"both buttons", 10, 10, 960, 600, false, 3, {true, 6, 3, 3}},
      {"the middle button is not the driver's", 10, 10, 960, 600, false, 4, {true, 6, 3, 0}},
      {"a canvas not laid out yet", 0, 0, 0, 0, false, 1, {true, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    PageEvent e;
    e.kind = PageEvent::Kind::kPointer;
    e.x = c.x;
    e.y = c.y;
    e.width = c.width;
    e.height = c.height;
    e.aspect = c.aspect;
    e.buttons = c.buttons;
    const std::vector<InputEvent> events = pageInputEvents(e);
    ASSERT_EQ(events.size(), 1u) << c.name;
    EXPECT_EQ(eventEffect(events[0], Pointer{}).pointer, c.expected) << c.name;
  }
}

TEST(PageInput, CanvasGrowsByWholeStepsFromThreeUp) {
  EXPECT_EQ(canvasSize(1256, 780, false), (Rect{0, 0, 960, 600}));
  EXPECT_EQ(canvasSize(1896, 1000, false), (Rect{0, 0, 1600, 1000}));
  EXPECT_EQ(canvasSize(1896, 1000, true), (Rect{0, 0, 1280, 960}));
  EXPECT_EQ(canvasSize(800, 500, false), (Rect{0, 0, 960, 600})) << "never below 3x";
}

}  // namespace
}  // namespace hosts
