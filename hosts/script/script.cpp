#include "hosts/script/script.h"

#include <algorithm>
#include <cctype>
#include <ios>
#include <sstream>
#include <streambuf>

#include "fontstore/font_store.h"
#include "pc/scan_codes.h"

namespace hosts {

namespace {

// How much of a line too long its refusal quotes.
constexpr size_t kQuotedBytes = 80;

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct NamedKey {
  const char* name;
  bool extended;
  uint8_t code;
};

// Keys a DOS keyboard gives as one byte, or as 0 and a scan code.
constexpr NamedKey kNamedKeys[] = {
    {"esc", false, pc::kEscape},
    {"escape", false, pc::kEscape},
    {"enter", false, pc::kEnter},
    {"return", false, pc::kEnter},
    {"backspace", false, pc::kBackspace},
    {"tab", false, pc::kTab},
    {"space", false, 32},
    {"up", true, pc::scan::kUp},
    {"down", true, pc::scan::kDown},
    {"left", true, pc::scan::kLeft},
    {"right", true, pc::scan::kRight},
    {"home", true, pc::scan::kHome},
    {"end", true, pc::scan::kEnd},
    {"pgup", true, pc::scan::kPageUp},
    {"pageup", true, pc::scan::kPageUp},
    {"pgdn", true, pc::scan::kPageDown},
    {"pagedown", true, pc::scan::kPageDown},
    {"insert", true, pc::scan::kInsert},
    {"ins", true, pc::scan::kInsert},
    {"delete", true, pc::scan::kDelete},
    {"del", true, pc::scan::kDelete},
};

}  // namespace

std::optional<std::vector<uint8_t>> keyBytes(std::string_view name) {
  if (name.size() == 1) return std::vector<uint8_t>{static_cast<uint8_t>(name[0])};
  if (auto n = fontstore::parseCode(name); n && *n <= 255)
    return std::vector<uint8_t>{static_cast<uint8_t>(*n)};
  const std::string key = lower(name);
  for (const NamedKey& k : kNamedKeys) {
    if (key == k.name)
      return k.extended ? std::vector<uint8_t>{0, k.code} : std::vector<uint8_t>{k.code};
  }
  // Function keys F1..F12, plain and with Shift, Ctrl or Alt, as the window gives them.
  using pc::KeyModifier;
  struct Prefix {
    const char* text;
    KeyModifier modifier;
  } prefixes[] = {{"f", KeyModifier::kNone},
                  {"shift+f", KeyModifier::kShift},
                  {"ctrl+f", KeyModifier::kCtrl},
                  {"alt+f", KeyModifier::kAlt}};
  for (const Prefix& p : prefixes) {
    const std::string_view pre = p.text;
    if (key.size() > pre.size() && key.compare(0, pre.size(), pre) == 0) {
      auto n = fontstore::parseCode(std::string_view(key).substr(pre.size()));
      if (n && *n >= 1 && *n <= 12)
        return std::vector<uint8_t>{0, pc::functionKeyScan(*n, p.modifier)};
    }
  }
  if (key.size() == 6 && key.compare(0, 5, "ctrl+") == 0 && key[5] >= 'a' && key[5] <= 'z') {
    return std::vector<uint8_t>{static_cast<uint8_t>(key[5] - 'a' + 1)};
  }
  return std::nullopt;
}

io::Result<std::optional<ScriptEvent>> parseScriptLine(std::string_view raw, int64_t lineNo) {
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  size_t start = raw.find_first_not_of(" \t");
  if (start == std::string_view::npos || raw[start] == '#') return std::optional<ScriptEvent>();
  std::string line(raw.substr(start));
  size_t space = line.find(' ');
  const std::string word = lower(line.substr(0, space));
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  auto bad = [&](const std::string& why) {
    std::string message = "script line " + std::to_string(lineNo);
    message += ": " + why + ": " + line;
    return io::Status::refused(message);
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
    auto x = fontstore::parseCode(xs), y = fontstore::parseCode(ys);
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
    auto n = fontstore::parseCode(rest);
    if (!n) return bad("needs a status");
    e.status = *n;
  } else {
    return bad("unknown event");
  }
  return std::optional<ScriptEvent>(std::move(e));
}

io::Result<std::vector<ScriptEvent>> parseScript(std::string_view text) {
  std::istringstream in{std::string(text)};
  ScriptReader reader(in);
  std::vector<ScriptEvent> events;
  for (;;) {
    auto e = reader.next();
    if (!e.ok()) return e.status();
    if (!*e) return events;
    events.push_back(std::move(**e));
  }
}

bool ScriptReader::readLine() {
  line_.clear();
  std::streambuf& in = *in_.rdbuf();
  for (int c = in.sbumpc(); c != std::char_traits<char>::eof(); c = in.sbumpc()) {
    if (c == '\n') return true;
    line_.push_back(static_cast<char>(c));
    if (line_.size() > kMaxScriptLineBytes) return true;
  }
  return !line_.empty();
}

io::Result<std::optional<ScriptEvent>> ScriptReader::next() {
  for (;;) {
    try {
      if (!readLine()) return std::optional<ScriptEvent>();
    } catch (const std::ios_base::failure&) {
      return io::Status::refused("script line " + std::to_string(lineNumber_ + 1) +
                                 ": cannot be read");
    }
    ++lineNumber_;
    if (line_.size() > kMaxScriptLineBytes) {
      // The rest of the line is never read: the run ends here.
      return io::Status::refused("script line " + std::to_string(lineNumber_) + ": longer than " +
                                 std::to_string(kMaxScriptLineBytes) +
                                 " bytes: " + line_.substr(0, kQuotedBytes) + "...");
    }
    auto e = parseScriptLine(line_, lineNumber_);
    if (!e.ok() || *e) return e;
  }
}

}  // namespace hosts
