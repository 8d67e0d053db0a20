#include "hosts/script/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace hosts {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<int> parseNumber(std::string_view s) {
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

struct NamedKey {
  const char* name;
  bool extended;
  uint8_t code;
};

// Keys a DOS keyboard gives as one byte, or as 0 and a scan code.
constexpr NamedKey kNamedKeys[] = {
    {"esc", false, 27},       {"escape", false, 27}, {"enter", false, 13},  {"return", false, 13},
    {"backspace", false, 8},  {"tab", false, 9},     {"space", false, 32},  {"up", true, 0x48},
    {"down", true, 0x50},     {"left", true, 0x4B},  {"right", true, 0x4D}, {"home", true, 0x47},
    {"end", true, 0x4F},      {"pgup", true, 0x49},  {"pageup", true, 0x49}, {"pgdn", true, 0x51},
    {"pagedown", true, 0x51}, {"insert", true, 0x52}, {"ins", true, 0x52},  {"delete", true, 0x53},
    {"del", true, 0x53},      {"f11", true, 0x85},   {"f12", true, 0x86},
};

}  // namespace

std::optional<std::vector<uint8_t>> keyBytes(std::string_view name) {
  if (name.size() == 1) return std::vector<uint8_t>{static_cast<uint8_t>(name[0])};
  if (auto n = parseNumber(name); n && *n >= 0 && *n <= 255) return std::vector<uint8_t>{static_cast<uint8_t>(*n)};
  const std::string key = lower(name);
  for (const NamedKey& k : kNamedKeys) {
    if (key == k.name) return k.extended ? std::vector<uint8_t>{0, k.code} : std::vector<uint8_t>{k.code};
  }
  // Function keys F1..F10, plain and with Shift, Ctrl or Alt.
  struct Prefix {
    const char* text;
    uint8_t firstScan;
  } prefixes[] = {{"f", 0x3B}, {"shift+f", 0x54}, {"ctrl+f", 0x5E}, {"alt+f", 0x68}};
  for (const Prefix& p : prefixes) {
    const std::string_view pre = p.text;
    if (key.size() > pre.size() && key.compare(0, pre.size(), pre) == 0) {
      auto n = parseNumber(std::string_view(key).substr(pre.size()));
      if (n && *n >= 1 && *n <= 10) return std::vector<uint8_t>{0, static_cast<uint8_t>(p.firstScan + *n - 1)};
    }
  }
  if (key.size() == 6 && key.compare(0, 5, "ctrl+") == 0 && key[5] >= 'a' && key[5] <= 'z') {
    return std::vector<uint8_t>{static_cast<uint8_t>(key[5] - 'a' + 1)};
  }
  return std::nullopt;
}

io::Result<std::vector<ScriptEvent>> parseScript(std::string_view text) {
  std::vector<ScriptEvent> events;
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    std::string line = raw.substr(start);
    size_t space = line.find(' ');
    const std::string word = lower(line.substr(0, space));
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    auto bad = [&](const std::string& why) {
      return io::Status::refused("script line " + std::to_string(lineNo) + ": " + why + ": " + line);
    };
    ScriptEvent e;
    e.line = lineNo;
    if (word == "key") {
      auto bytes = keyBytes(rest);
      if (!bytes) return bad("unknown key");
      e.bytes = *bytes;
    } else if (word == "text") {
      if (rest.empty()) return bad("no text");
      e.bytes.assign(rest.begin(), rest.end());
    } else if (word == "mouse") {
      e.kind = ScriptEvent::Kind::kMouse;
      std::istringstream args(rest);
      std::string xs, ys, b;
      args >> xs >> ys;
      auto x = parseNumber(xs), y = parseNumber(ys);
      if (!x || !y) return bad("needs X and Y");
      e.x = *x;
      e.y = *y;
      while (args >> b) {
        if (lower(b) == "left") {
          e.buttons |= 1;
        } else if (lower(b) == "right") {
          e.buttons |= 2;
        } else {
          return bad("unknown button " + b);
        }
      }
    } else if (word == "break") {
      e.kind = ScriptEvent::Kind::kBreak;
    } else if (word == "snap") {
      e.kind = ScriptEvent::Kind::kSnap;
      if (rest.empty()) return bad("needs a file name");
      e.file = rest;
    } else if (word == "expect-exit") {
      e.kind = ScriptEvent::Kind::kExpectExit;
      auto n = parseNumber(rest);
      if (!n) return bad("needs a status");
      e.status = *n;
    } else {
      return bad("unknown event");
    }
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace hosts
