/*
 * Turns the text of a user's code map into a CodeMap, and resolves a name to a built-in map or to
 * such a file. openMap tries the built-in names first, then reads the file and hands its bytes to
 * parseMapFile. That cuts them into lines, and parseLine splits each into words and checks the
 * code, then the point. The helpers refuse with the bare reason; parseMapFile puts the file and
 * line in front. The first refusal ends the parse, so a partial map is never returned.
 */
#include "codemap/map_file.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fontstore/font_store.h"
#include "io/input_file.h"
#include "io/printable.h"

namespace codemap {

namespace {

// A token quoted in a message: printable, and cut short, as a line may be long.
std::string quoted(std::string_view token) {
  // Counted in raw bytes before escaping, so escapes can make the quoted text longer than this.
  constexpr size_t kLongest = 32;
  if (token.size() <= kLongest) return io::printable(token);
  return io::printable(token.substr(0, kLongest)) + "...";
}

// The line's words, split at spaces and tabs, its comment and line end dropped.
std::vector<std::string_view> words(std::string_view line) {
  // Cut before splitting, so a # ends a word even with no space before it: "U+00E9#x" leaves
  // U+00E9.
  if (const size_t hash = line.find('#'); hash != std::string_view::npos)
    line.remove_suffix(line.size() - hash);
  // The views point into the caller's bytes and must not outlive them.
  std::vector<std::string_view> out;
  // With \r as a space, a CRLF line end does not stick to the last word.
  constexpr std::string_view kSpace = " \t\r";
  size_t pos = line.find_first_not_of(kSpace);
  while (pos != std::string_view::npos) {
    const size_t end = std::min(line.find_first_of(kSpace, pos), line.size());
    out.push_back(line.substr(pos, end - pos));
    pos = line.find_first_not_of(kSpace, end);
  }
  return out;
}

// A code point as U+ and one to six hexadecimal digits, or a refusal's reason.
io::Result<char32_t> parsePoint(std::string_view token) {
  const std::string reason = quoted(token) + " is not a code point (as U+00E9)";
  // Sizes 3 to 8 are U+ and one to six digits. The size is tested first, so both indexes exist,
  // and the value stays within 0xFFFFFF, too small to overflow.
  if (token.size() < 3 || token.size() > 8 || (token[0] != 'U' && token[0] != 'u') ||
      token[1] != '+') {
    return io::Status::refused(reason);
  }
  uint32_t value = 0;
  const char* end = token.data() + token.size();
  const auto [stop, ec] = std::from_chars(token.data() + 2, end, value, 16);
  // from_chars stops at the first character that is no hex digit: U+00G9 parses as 0 and stops at
  // G, so only the comparison with end catches it.
  if (ec != std::errc() || stop != end) return io::Status::refused(reason);
  if (value > kMaxCodePoint) {
    return io::Status::refused(pointText(value) + " is beyond U+10FFFF, the last code point");
  }
  if (isSurrogate(value)) {
    return io::Status::refused(pointText(value) + " is a surrogate, not a character");
  }
  return static_cast<char32_t>(value);
}

// One line's mapping, none for a blank or comment line, or a refusal's reason.
io::Result<std::optional<CodeMap::Entry>> parseLine(std::string_view line) {
  const std::vector<std::string_view> w = words(line);
  // An empty optional in a good result means nothing to map, which the caller skips.
  if (w.empty()) return std::optional<CodeMap::Entry>();
  if (w.size() != 2) {
    return io::Status::refused("expected a code and a code point (as 0x82 U+00E9), not " +
                               quoted(line));
  }
  const std::optional<uint16_t> code = fontstore::parseCode(w[0]);
  if (!code) {
    return io::Status::refused(quoted(w[0]) + " is not a code from 0 to 65535 (65 or 0x41)");
  }
  io::Result<char32_t> point = parsePoint(w[1]);
  if (!point.ok()) return point.status();
  return std::optional<CodeMap::Entry>(CodeMap::Entry{*code, *point});
}

}  // namespace

io::Result<CodeMap> parseMapFile(std::string_view fileName, std::string_view bytes) {
  const std::string file(fileName);
  if (bytes.size() > kMaxMapFileBytes) {
    return io::Status::refused(file + " is " + std::to_string(bytes.size()) +
                               " bytes long; a map file has " + std::to_string(kMaxMapFileBytes) +
                               " at most");
  }
  std::vector<CodeMap::Entry> entries;
  std::unordered_map<uint16_t, size_t> lineOfCode;
  size_t lineNumber = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    // A last line without \n ends at the size of the bytes; pos then passes it and the loop stops.
    const size_t end = std::min(bytes.find('\n', pos), bytes.size());
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = end + 1;
    const std::string where = file + " line " + std::to_string(++lineNumber);
    io::Result<std::optional<CodeMap::Entry>> entry = parseLine(line);
    if (!entry.ok()) return entry.status().at(where);
    if (!entry.value()) continue;
    const CodeMap::Entry e = **entry;
    // Codes in entries are distinct, so a full list already holds all 65536; testing this before
    // the duplicate check decides which message is given.
    if (entries.size() == kMaxMapFileEntries) {
      return io::Status::refused(where + ": more than " + std::to_string(kMaxMapFileEntries) +
                                 " mappings, one for every code");
    }
    // emplace keeps the value already there, so on a duplicate first->second is still the earlier
    // line.
    const auto [first, isNew] = lineOfCode.emplace(e.code, lineNumber);
    if (!isNew) {
      return io::Status::refused(where + ": code " + fontstore::codeText(e.code) +
                                 " is given twice (first on line " + std::to_string(first->second) +
                                 ")");
    }
    entries.push_back(e);
  }
  if (entries.empty()) return io::Status::refused(file + " maps no code");
  return CodeMap::fromEntries(file, std::move(entries));
}

io::Result<CodeMap> openMap(io::FileSystem& files, const std::string& nameOrFile) {
  if (const CodeMap* named = findMap(nameOrFile)) return *named;
  io::Result<std::string> bytes =
      io::readInput(files, nameOrFile, static_cast<int64_t>(kMaxMapFileBytes));
  if (!bytes.ok()) return bytes.status();
  return parseMapFile(nameOrFile, *bytes);
}

}  // namespace codemap
