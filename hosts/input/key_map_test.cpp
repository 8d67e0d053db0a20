#include "hosts/input/key_map.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

using Kind = KeyAction::Kind;

enum Mods : unsigned { kNoMods = 0, kShift = 1, kCtrl = 2, kAlt = 4, kNumLock = 8, kRepeat = 16 };

KeyPress press(Key key, unsigned mods = kNoMods, char letter = 0) {
  KeyPress p;
  p.key = key;
  p.letter = letter;
  p.shift = (mods & kShift) != 0;
  p.ctrl = (mods & kCtrl) != 0;
  p.alt = (mods & kAlt) != 0;
  p.numLock = (mods & kNumLock) != 0;
  p.repeat = (mods & kRepeat) != 0;
  return p;
}

struct Case {
  const char* name;
  KeyPress press;
  KeyAction expected;
};

TEST(KeyMap, KeysGiveDosKeyBytes) {
  const Case cases[] = {
      {"Escape", press(Key::kEscape), {Kind::kByte, 27}},
      {"Enter", press(Key::kEnter), {Kind::kByte, 13}},
      {"keypad Enter", press(Key::kPadEnter), {Kind::kByte, 13}},
      {"held Enter repeats", press(Key::kEnter, kRepeat), {Kind::kByte, 13}},
      {"Backspace", press(Key::kBackspace), {Kind::kByte, 8}},
      {"Tab", press(Key::kTab), {Kind::kByte, 9}},
      {"Shift+Tab", press(Key::kTab, kShift), {Kind::kExtended, 0x0F}},
      {"Ctrl+A", press(Key::kLetter, kCtrl, 'a'), {Kind::kByte, 1}},
      {"Ctrl+Z", press(Key::kLetter, kCtrl, 'z'), {Kind::kByte, 26}},
      {"Ctrl+Shift+B", press(Key::kLetter, kCtrl | kShift, 'b'), {Kind::kByte, 2}},
      {"letter alone is text", press(Key::kLetter, kNoMods, 'a'), {}},
      {"Shift+letter is text", press(Key::kLetter, kShift, 'q'), {}},
      {"AltGr (Ctrl+Alt) letter is text", press(Key::kLetter, kCtrl | kAlt, 'q'), {}},
      {"F1", press(Key::kF1), {Kind::kExtended, 0x3B}},
      {"F2", press(Key::kF2), {Kind::kExtended, 0x3C}},
      {"F10", press(Key::kF10), {Kind::kExtended, 0x44}},
      {"Shift+F1", press(Key::kF1, kShift), {Kind::kExtended, 0x54}},
      {"Shift+F2", press(Key::kF2, kShift), {Kind::kExtended, 0x55}},
      {"Shift+F3", press(Key::kF3, kShift), {Kind::kExtended, 0x56}},
      {"Shift+F10", press(Key::kF10, kShift), {Kind::kExtended, 0x5D}},
      {"Ctrl+F1", press(Key::kF1, kCtrl), {Kind::kExtended, 0x5E}},
      {"Ctrl+F10", press(Key::kF10, kCtrl), {Kind::kExtended, 0x67}},
      {"Alt+F1", press(Key::kF1, kAlt), {Kind::kExtended, 0x68}},
      {"Alt+Shift+F10", press(Key::kF10, kAlt | kShift), {Kind::kExtended, 0x71}},
      {"F11", press(Key::kF11), {Kind::kExtended, 0x85}},
      {"F12", press(Key::kF12), {Kind::kExtended, 0x86}},
      {"Shift+F12", press(Key::kF12, kShift), {Kind::kExtended, 0x88}},
      {"Ctrl+F12", press(Key::kF12, kCtrl), {Kind::kExtended, 0x8A}},
      {"Alt+F11", press(Key::kF11, kAlt), {Kind::kExtended, 0x8B}},
      {"Up", press(Key::kUp), {Kind::kExtended, 0x48}},
      {"Down", press(Key::kDown), {Kind::kExtended, 0x50}},
      {"Left", press(Key::kLeft), {Kind::kExtended, 0x4B}},
      {"Right", press(Key::kRight), {Kind::kExtended, 0x4D}},
      {"Home", press(Key::kHome), {Kind::kExtended, 0x47}},
      {"End", press(Key::kEnd), {Kind::kExtended, 0x4F}},
      {"Page Up", press(Key::kPageUp), {Kind::kExtended, 0x49}},
      {"Page Down", press(Key::kPageDown), {Kind::kExtended, 0x51}},
      {"Insert", press(Key::kInsert), {Kind::kExtended, 0x52}},
      {"Delete", press(Key::kDelete), {Kind::kExtended, 0x53}},
      {"held Right repeats", press(Key::kRight, kRepeat), {Kind::kExtended, 0x4D}},
      {"Pause alone", press(Key::kPause), {}},
      {"unknown key", press(Key::kOther, kCtrl), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(mapKey(c.press), c.expected) << c.name;
}

TEST(KeyMap, KeypadFollowsNumLock) {
  const Case cases[] = {
      {"Pad8, Num Lock off", press(Key::kPad8), {Kind::kExtended, 0x48}},
      {"Pad2, Num Lock off", press(Key::kPad2), {Kind::kExtended, 0x50}},
      {"Pad4, Num Lock off", press(Key::kPad4), {Kind::kExtended, 0x4B}},
      {"Pad6, Num Lock off", press(Key::kPad6), {Kind::kExtended, 0x4D}},
      {"Pad7, Num Lock off", press(Key::kPad7), {Kind::kExtended, 0x47}},
      {"Pad1, Num Lock off", press(Key::kPad1), {Kind::kExtended, 0x4F}},
      {"Pad9, Num Lock off", press(Key::kPad9), {Kind::kExtended, 0x49}},
      {"Pad3, Num Lock off", press(Key::kPad3), {Kind::kExtended, 0x51}},
      {"Pad0, Num Lock off", press(Key::kPad0), {Kind::kExtended, 0x52}},
      {"Pad period, Num Lock off", press(Key::kPadPeriod), {Kind::kExtended, 0x53}},
      {"Pad5 gives nothing", press(Key::kPad5), {}},
      {"Pad8, Num Lock on: a digit, as text", press(Key::kPad8, kNumLock), {}},
      {"Shift+Pad8, Num Lock on", press(Key::kPad8, kNumLock | kShift), {Kind::kExtended, 0x48}},
      {"Shift+Pad8, Num Lock off: a digit", press(Key::kPad8, kShift), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(mapKey(c.press), c.expected) << c.name;
}

TEST(KeyMap, BreakAndHotkeys) {
  const Case cases[] = {
      {"Ctrl+C", press(Key::kLetter, kCtrl, 'c'), {Kind::kBreak}},
      {"Ctrl+Pause", press(Key::kPause, kCtrl), {Kind::kBreak}},
      {"Alt+Enter", press(Key::kEnter, kAlt), {Kind::kToggleFullscreen}},
      {"Alt+keypad Enter", press(Key::kPadEnter, kAlt), {Kind::kToggleFullscreen}},
      {"Ctrl+F5", press(Key::kF5, kCtrl), {Kind::kScreenshot}},
      {"Ctrl+F11", press(Key::kF11, kCtrl), {Kind::kToggleAspect}},
      {"held Alt+Enter toggles once", press(Key::kEnter, kAlt | kRepeat), {}},
      {"held Ctrl+F5 saves once", press(Key::kF5, kCtrl | kRepeat), {}},
      {"held Ctrl+F11 toggles once", press(Key::kF11, kCtrl | kRepeat), {}},
      {"Alt+F5 is the program's", press(Key::kF5, kAlt), {Kind::kExtended, 0x6C}},
      {"Ctrl+F4 is the program's", press(Key::kF4, kCtrl), {Kind::kExtended, 0x61}},
  };
  for (const Case& c : cases) EXPECT_EQ(mapKey(c.press), c.expected) << c.name;
}

TEST(KeyMap, TextBecomesCodePage437Bytes) {
  struct TextCase {
    const char* name;
    const char* utf8;
    std::vector<uint8_t> expected;
  };
  const TextCase cases[] = {
      {"printable ASCII", "A z>~ ", {'A', ' ', 'z', '>', '~', ' '}},
      {"menu twins", "<=>?UV", {0x3C, 0x3D, 0x3E, 0x3F, 0x55, 0x56}},
      {"Latin-1 with a code page glyph",
       "\xC3\xA9\xC2\xA3\xC3\x9F\xC2\xB0",
       {0x82, 0x9C, 0xE1, 0xF8}},
      {"first and last of the upper half", "\xC3\x87\xE2\x96\xA0", {0x80, 0xFE}},
      {"Latin-1 without one is dropped",
       "a\xC3\x80"
       "b",
       {'a', 'b'}},
      {"no-break space is dropped", "\xC2\xA0", {}},
      {"control and DEL are dropped",
       "\t\x7F"
       "x",
       {'x'}},
      {"other scripts are dropped",
       "\xE2\x82\xAC\xF0\x9F\x98\x80"
       "q",
       {'q'}},
      {"broken sequence skips its bytes",
       "\xC3"
       "a\x80"
       "b",
       {'a', 'b'}},
      {"cut-off sequence at the end", "a\xE2\x82", {'a'}},
      {"overlong slash is no slash", "\xC0\xAF", {}},
      {"surrogate is dropped",
       "\xED\xA0\x80"
       "z",
       {'z'}},
  };
  for (const TextCase& c : cases) EXPECT_EQ(textBytes(c.utf8), c.expected) << c.name;
}

}  // namespace
}  // namespace hosts
