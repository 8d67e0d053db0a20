#include "hosts/web/page_input.h"

#include <algorithm>
#include <string_view>

#include "pc/mouse.h"

namespace hosts {

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

// The keys told by their name. Enter is told apart by its place (the keypad's Enter).
constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::kEscape},
    {"Enter", Key::kEnter},
    {"Backspace", Key::kBackspace},
    {"Tab", Key::kTab},
    {"F1", Key::kF1},
    {"F2", Key::kF2},
    {"F3", Key::kF3},
    {"F4", Key::kF4},
    {"F5", Key::kF5},
    {"F6", Key::kF6},
    {"F7", Key::kF7},
    {"F8", Key::kF8},
    {"F9", Key::kF9},
    {"F10", Key::kF10},
    {"F11", Key::kF11},
    {"F12", Key::kF12},
    {"ArrowUp", Key::kUp},
    {"ArrowDown", Key::kDown},
    {"ArrowLeft", Key::kLeft},
    {"ArrowRight", Key::kRight},
    {"Home", Key::kHome},
    {"End", Key::kEnd},
    {"PageUp", Key::kPageUp},
    {"PageDown", Key::kPageDown},
    {"Insert", Key::kInsert},
    {"Delete", Key::kDelete},
    {"Pause", Key::kPause},
};

Key namedKey(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.key;
  }
  return Key::kOther;
}

// Whether `s` (UTF-8) is exactly one character.
bool isOneCharacter(std::string_view s) {
  if (s.empty()) return false;
  const auto lead = static_cast<uint8_t>(s[0]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
  return s.size() == length;
}

bool isKeypadDigit(std::string_view code) {
  return code == "NumpadDecimal" ||
         (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9');
}

char letterOf(const PageEvent& e) {
  if (e.key.size() == 1) {
    const char c = e.key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  // With Ctrl, a letter of another script ("ф") is told by its place ("KeyA"), as
  // Ctrl+letter works on such layouts; an ASCII character in a letter's place (the ','
  // of some layouts) stays what it is.
  const bool otherScript = isOneCharacter(e.key) && static_cast<uint8_t>(e.key[0]) >= 0x80;
  if (e.ctrl && otherScript && e.code.size() == 4 && e.code.substr(0, 3) == "Key" &&
      e.code[3] >= 'A' && e.code[3] <= 'Z') {
    return static_cast<char>(e.code[3] - 'A' + 'a');
  }
  return 0;
}

KeyPress keyPress(const PageEvent& e) {
  KeyPress press;
  press.shift = e.shift;
  press.ctrl = e.ctrl;
  press.alt = e.alt;
  press.repeat = e.repeat;
  if (isKeypadDigit(e.code) && isOneCharacter(e.key)) {
    // Num Lock on: the digit arrives as text, the key press gives nothing.
    press.key = e.code == "NumpadDecimal"
                    ? Key::kPadPeriod
                    : static_cast<Key>(static_cast<int>(Key::kPad0) + (e.code[6] - '0'));
    press.numLock = true;
    press.shift = false;
    return press;
  }
  if (e.key == "Enter" && e.code == "NumpadEnter") {
    press.key = Key::kPadEnter;
  } else if (e.code == "Pause") {
    press.key = Key::kPause;  // Ctrl+Pause is named "Cancel"
  } else if (const char letter = letterOf(e); letter != 0) {
    press.key = Key::kLetter;
    press.letter = letter;
  } else {
    press.key = namedKey(e.key);
  }
  return press;
}

}  // namespace

std::vector<InputEvent> pageInputEvents(const PageEvent& e) {
  std::vector<InputEvent> events;
  if (e.kind == PageEvent::Kind::kPointer) {
    InputEvent& p = events.emplace_back();
    p.kind = InputEvent::Kind::kPointerState;
    p.x = e.x;
    p.y = e.y;
    p.picture = pictureRect(std::max(1, e.width), std::max(1, e.height), e.aspect);
    p.buttons = static_cast<uint16_t>(e.buttons & (pc::kLeftButton | pc::kRightButton));
    return events;
  }
  if (isOneCharacter(e.key)) {
    InputEvent& text = events.emplace_back();
    text.kind = InputEvent::Kind::kText;
    text.text = e.key;
    text.ctrl = e.ctrl;
    text.alt = e.alt;
  }
  InputEvent& key = events.emplace_back();
  key.kind = InputEvent::Kind::kKeyDown;
  key.key = keyPress(e);
  return events;
}

Rect canvasSize(int width, int height, bool aspect) {
  return naturalSize(std::max(kDefaultScale, wholeScale(width, height, aspect)), aspect);
}

}  // namespace hosts
