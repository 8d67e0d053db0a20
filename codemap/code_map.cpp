/*
 * Converts between a character set's codes and Unicode points. A map is either the identity,
 * computed on each call, or a list of entries kept in two sorted copies, so that a lookup in
 * either direction is a binary search. The built-in maps come from the generated tables on first
 * use and stay unchanged after that, so the pointers and views handed out remain valid until
 * static objects are destroyed at exit.
 */
#include "codemap/code_map.h"

#include <algorithm>
#include <utility>

#include "codemap/generated_tables.h"
#include "fontstore/font_store.h"

namespace codemap {

std::string pointText(char32_t point) {
  return "U+" + fontstore::codeText(point).substr(2);  // "0x00E9" -> "00E9"
}

CodeMap::CodeMap(std::string name, bool identity, std::vector<Entry> entries)
    : name_(std::move(name)), identity_(identity), byCode_(std::move(entries)) {
  std::sort(byCode_.begin(), byCode_.end(),
            [](const Entry& a, const Entry& b) { return a.code < b.code; });
  byPoint_ = byCode_;
  std::sort(byPoint_.begin(), byPoint_.end(), [](const Entry& a, const Entry& b) {
    // The tie on code makes the reverse lookup predictable: with 0x90 and 0x82 both giving U+00E9,
    // 0x82 sorts first and is the one found.
    return a.point != b.point ? a.point < b.point : a.code < b.code;
  });
}

CodeMap CodeMap::identity(std::string name) { return CodeMap(std::move(name), true, {}); }

CodeMap CodeMap::fromEntries(std::string name, std::vector<Entry> entries) {
  return CodeMap(std::move(name), false, std::move(entries));
}

std::optional<char32_t> CodeMap::toUnicode(uint16_t code) const {
  if (identity_) {
    if (isSurrogate(code)) return std::nullopt;
    return code;
  }
  const auto it = std::lower_bound(byCode_.begin(), byCode_.end(), code,
                                   [](const Entry& e, uint16_t c) { return e.code < c; });
  // The search stops at the first code not below the wanted one, which may be a higher code when
  // the map has a gap.
  if (it == byCode_.end() || it->code != code) return std::nullopt;
  return it->point;
}

std::optional<uint16_t> CodeMap::fromUnicode(char32_t point) const {
  if (identity_) {
    // The range check has to precede the cast, which would turn U+10041 into code 0x41.
    if (point > kMaxCode || isSurrogate(point)) return std::nullopt;
    return static_cast<uint16_t>(point);
  }
  // The first of the point's entries holds its lowest code.
  const auto it = std::lower_bound(byPoint_.begin(), byPoint_.end(), point,
                                   [](const Entry& e, char32_t p) { return e.point < p; });
  if (it == byPoint_.end() || it->point != point) return std::nullopt;
  return it->code;
}

size_t CodeMap::size() const {
  constexpr size_t kSurrogates = 0xDFFF - 0xD800 + 1;
  // For the identity this is 0x10000 - 0x800 = 63488.
  return identity_ ? kMaxCode + 1 - kSurrogates : byCode_.size();
}

namespace {

struct BuiltIn {
  std::vector<CodeMap> maps;
  std::vector<std::string_view> names;
};

const BuiltIn& builtIn() {
  static const BuiltIn kBuiltIn = [] {
    BuiltIn b;
    // The names are views of string literals, which outlive the maps.
    b.names.emplace_back("unicode");
    b.maps.push_back(CodeMap::identity("unicode"));
    for (const generated::ByteTable& t : generated::byteTables()) {
      std::vector<CodeMap::Entry> entries;
      for (size_t code = 0; code < t.points.size(); ++code) {
        // An undefined byte gets no entry, so lookups give none for it and size() leaves it out.
        if (t.points[code] == generated::kNoPoint) continue;
        entries.push_back({static_cast<uint16_t>(code), t.points[code]});
      }
      b.names.emplace_back(t.name);
      b.maps.push_back(CodeMap::fromEntries(t.name, std::move(entries)));
    }
    return b;
  }();
  return kBuiltIn;
}

}  // namespace

const CodeMap* findMap(std::string_view name) {
  for (const CodeMap& m : builtIn().maps) {
    if (m.name() == name) return &m;
  }
  return nullptr;
}

std::span<const std::string_view> mapNames() { return builtIn().names; }

std::string mapNamesText() {
  std::string text;
  for (const std::string_view n : mapNames()) {
    if (!text.empty()) text += ", ";
    text += n;
  }
  return text;
}

}  // namespace codemap
