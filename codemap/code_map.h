// Code maps: how a target's codes (its own bytes, such as code page 437's 0x82 for é)
// relate to Unicode, in both directions. The named maps are built in (converted from the
// C library's iconv at build time); a map file gives any other (map_file.h). The tool's
// import, export and render take one to read or write a font's characters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codemap {

// The highest code of the font store, and so of a code map.
inline constexpr uint32_t kMaxCode = 0xFFFF;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

// A code point as messages give it: "U+00E9", four hexadecimal digits at least.
std::string pointText(char32_t point);

// True for U+D800..U+DFFF, which only UTF-16 uses and no character is.
constexpr bool isSurrogate(char32_t point) { return point >= 0xD800 && point <= 0xDFFF; }

class CodeMap {
 public:
  // One code and the code point it stands for.
  struct Entry {
    uint16_t code;
    char32_t point;
  };

  // Every code 0..0xFFFF stands for the same code point, the surrogates for none.
  static CodeMap identity(std::string name);
  // The codes of `entries`, which are distinct (map files and the named maps check it);
  // more than one of them may give the same code point.
  static CodeMap fromEntries(std::string name, std::vector<Entry> entries);

  // The map's name ("cp437"), or for a map file the file's name as its reader was given it.
  const std::string& name() const { return name_; }
  // The code point of `code`, none for a code the map does not cover.
  std::optional<char32_t> toUnicode(uint16_t code) const;
  // The code of `point`, none when no code gives it. Where several codes give the same
  // point, the lowest of them.
  std::optional<uint16_t> fromUnicode(char32_t point) const;
  // How many codes the map covers: 256 at most for a single-byte map.
  size_t size() const;

 private:
  CodeMap(std::string name, bool identity, std::vector<Entry> entries);
  std::string name_;
  bool identity_ = false;
  std::vector<Entry> byCode_;   // ascending codes
  std::vector<Entry> byPoint_;  // ascending points, and codes within one point
};

// The built-in map called `name` ("unicode", "cp437", "iso8859-2"), or null for none.
// Names are exact: lower case, as mapNames() gives them. Single-byte maps cover codes
// 0..255 only, each code a character of the Basic Multilingual Plane or none (a byte
// the character set leaves undefined); "unicode" covers 0..0xFFFF. Each is the C
// library's iconv conversion but for "cp437" at 0x01..0x1F and 0x7F: there it gives
// the VGA's graphic characters (0x01 ☺, 0x7F ⌂) that a font for code page 437 draws,
// as the built-in character set (charset/cp437.h) does, and not the C0 controls and
// DEL, which no font draws.
const CodeMap* findMap(std::string_view name);
// The built-in maps' names, "unicode" first, then the code pages and ISO sets.
std::span<const std::string_view> mapNames();
// The names as a list for a usage line: "unicode, cp437, cp850, ..., koi8-u".
std::string mapNamesText();

}  // namespace codemap
