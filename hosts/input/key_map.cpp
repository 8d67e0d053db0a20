#include "hosts/input/key_map.h"

#include <array>

#include "charset/cp437.h"
#include "hosts/input/utf8.h"
#include "pc/scan_codes.h"

namespace hosts {

namespace {

using Kind = KeyAction::Kind;

constexpr KeyAction none() { return {}; }
constexpr KeyAction byte(uint8_t code) { return {Kind::kByte, code}; }
constexpr KeyAction extended(uint8_t scanCode) { return {Kind::kExtended, scanCode}; }

constexpr uint8_t kCtrlC = 3;

KeyAction functionKey(const KeyPress& p) {
  const int n = static_cast<int>(p.key) - static_cast<int>(Key::kF1);  // 0 for F1
  if (p.ctrl && !p.alt && p.key == Key::kF5)
    return p.repeat ? none() : KeyAction{Kind::kScreenshot};
  if (p.ctrl && !p.alt && p.key == Key::kF11)
    return p.repeat ? none() : KeyAction{Kind::kToggleAspect};
  using pc::KeyModifier;
  const KeyModifier held = p.alt     ? KeyModifier::kAlt
                           : p.ctrl  ? KeyModifier::kCtrl
                           : p.shift ? KeyModifier::kShift
                                     : KeyModifier::kNone;
  return extended(pc::functionKeyScan(n + 1, held));
}

// Cursor and editing keys; the keypad gives them while Num Lock is off, or while it is
// on and Shift is held (the keypad then types digits, which arrive as text).
KeyAction navigation(Key key) {
  switch (key) {
    case Key::kHome:
    case Key::kPad7:
      return extended(pc::scan::kHome);
    case Key::kUp:
    case Key::kPad8:
      return extended(pc::scan::kUp);
    case Key::kPageUp:
    case Key::kPad9:
      return extended(pc::scan::kPageUp);
    case Key::kLeft:
    case Key::kPad4:
      return extended(pc::scan::kLeft);
    case Key::kRight:
    case Key::kPad6:
      return extended(pc::scan::kRight);
    case Key::kEnd:
    case Key::kPad1:
      return extended(pc::scan::kEnd);
    case Key::kDown:
    case Key::kPad2:
      return extended(pc::scan::kDown);
    case Key::kPageDown:
    case Key::kPad3:
      return extended(pc::scan::kPageDown);
    case Key::kInsert:
    case Key::kPad0:
      return extended(pc::scan::kInsert);
    case Key::kDelete:
    case Key::kPadPeriod:
      return extended(pc::scan::kDelete);
    default:
      return none();  // the keypad's 5 gives nothing
  }
}

bool isPad(Key key) { return key >= Key::kPad0 && key <= Key::kPadPeriod; }

// The code page 437 byte of a character, or -1.
int cp437Code(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
  if (c < 0xA0) return -1;
  // Codes 0x80..0xFE; 0xFF, the no-break space, would look like a plain space.
  for (size_t i = 0x80; i < 0xFF; ++i) {
    if (charset::kCp437Unicode[i] == c) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

KeyAction mapKey(const KeyPress& p) {
  switch (p.key) {
    case Key::kOther:
      return none();
    case Key::kLetter:
      if (!p.ctrl || p.alt || p.letter < 'a' || p.letter > 'z') return none();
      if (p.letter - 'a' + 1 == kCtrlC) return {Kind::kBreak};
      return byte(static_cast<uint8_t>(p.letter - 'a' + 1));
    case Key::kEscape:
      return byte(pc::kEscape);
    case Key::kEnter:
    case Key::kPadEnter:
      if (p.alt) return p.repeat ? none() : KeyAction{Kind::kToggleFullscreen};
      return byte(pc::kEnter);
    case Key::kBackspace:
      return byte(pc::kBackspace);
    case Key::kTab:
      return p.shift ? extended(pc::scan::kShiftTab) : byte(pc::kTab);
    case Key::kPause:
      return p.ctrl ? KeyAction{Kind::kBreak} : none();
    default:
      break;
  }
  if (p.key >= Key::kF1 && p.key <= Key::kF12) return functionKey(p);
  if (isPad(p.key) && p.numLock != p.shift) return none();
  return navigation(p.key);
}

std::vector<uint8_t> textBytes(std::string_view utf8) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < utf8.size();) {
    const Utf8Char c = decodeUtf8(utf8, i);
    i += c.length;  // a byte that is not UTF-8 is skipped alone
    if (c.error != Utf8Error::kNone) continue;
    const int code = cp437Code(c.code);
    if (code >= 0) out.push_back(static_cast<uint8_t>(code));
  }
  return out;
}

}  // namespace hosts
