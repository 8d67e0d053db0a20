/*
 * Builds accented glyphs from the letter and mark glyphs a font already has. composeGlyphs expands
 * the ranges into codes, looks up each character's decomposition and calls compose, which copies
 * the letter and adds the marks one after another with findMark and placeMark. Sources are read
 * from a copy of the font taken at the start, while results go into the font itself. A glyph that
 * cannot be made is reported with a reason, and the run goes on with the next code.
 */
#include "edit/compose.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <span>
#include <utility>

#include "codemap/decomposition.h"
#include "edit/glyph_edit.h"
#include "io/printable.h"

namespace edit {

using codemap::MarkPlace;
using fontstore::Font;
using fontstore::Glyph;

namespace {

// The ink's bounding box, rows and columns both included.
struct Ink {
  int left;
  int right;
  int top;
  int bottom;
};

// The box of g's set pixels inside its width and height; none for a blank glyph.
std::optional<Ink> inkOf(const Glyph& g) {
  std::optional<Ink> ink;
  const int height = fontstore::glyphHeight(g);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (!fontstore::pixel(g, x, y)) continue;
      if (!ink) {
        // Rows are visited from the top down, so the first set pixel fixes top for good, and
        // bottom can simply take the current row.
        ink = Ink{x, x, y, y};
        continue;
      }
      ink->left = std::min(ink->left, x);
      ink->right = std::max(ink->right, x);
      ink->bottom = y;
    }
  }
  return ink;
}

// The smallest box that holds both.
Ink unite(const Ink& a, const Ink& b) {
  return {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
          std::max(a.bottom, b.bottom)};
}

struct MarkName {
  char32_t mark;
  const char* name;
};

constexpr std::array<MarkName, 13> kMarkNames = {{
    {0x0300, "the grave accent"},
    {0x0301, "the acute accent"},
    {0x0302, "the circumflex"},
    {0x0303, "the tilde"},
    {0x0304, "the macron"},
    {0x0306, "the breve"},
    {0x0307, "the dot above"},
    {0x0308, "the diaeresis"},
    {0x030A, "the ring above"},
    {0x030B, "the double acute accent"},
    {0x030C, "the caron"},
    {0x0327, "the cedilla"},
    {0x0328, "the ogonek"},
}};

// Marks outside the table are named by their code point, so a message can be formed for any mark.
std::string markName(char32_t mark) {
  for (const MarkName& m : kMarkNames) {
    if (m.mark == mark) return m.name;
  }
  return "the mark " + codemap::pointText(mark);
}

// Halves, rounding down: -1 / 2 is -1, so that an odd difference moves a mark left.
int halfDown(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

// A character's glyph in the font through the map, or the reason there is none.
struct Found {
  // Points into the font that was searched, so that font must stay alive and unchanged while this
  // is in use.
  const Glyph* glyph = nullptr;
  // Stays 0 when the map has no code for the character, which cannot be told from a mapped code 0.
  uint16_t code = 0;
  // Empty when there is no glyph and also when the glyph is blank.
  std::optional<Ink> ink;
};

Found findCharacter(const Font& font, const codemap::CodeMap& map, char32_t point) {
  Found f;
  const std::optional<uint16_t> code = map.fromUnicode(point);
  if (!code) return f;
  f.code = *code;
  f.glyph = fontstore::findGlyph(font, *code);
  if (f.glyph) f.ink = inkOf(*f.glyph);
  return f;
}

// The glyph being composed: the letter's copy, the ink so far, and the letter's own.
struct Work {
  Glyph glyph;
  // Marks are centred on this box, which stays fixed, so an earlier wide mark does not shift a
  // later one sideways.
  Ink letter;
  // Grows with each mark, so that the next one is stacked outside it.
  Ink sofar;
};

// Adds the ink of `mark` (its box `ink`) to w, placed as composeGlyphs says. Returns the
// reason when it finds no room.
std::optional<std::string> placeMark(Work& w, const Found& mark, MarkPlace place,
                                     const std::string& name, const std::string& letter) {
  const Ink& ink = *mark.ink;
  const int width = w.glyph.width;
  const int height = fontstore::glyphHeight(w.glyph);
  // Besides giving a clear reason, this keeps the lower limit of the clamp below from exceeding
  // the upper one, which std::clamp does not allow.
  if (ink.right - ink.left + 1 > width)
    return name + " (" + fontstore::codeText(mark.code) + ") is wider than " + letter;
  // Half the difference of the column sums lines up the centres. A letter in columns 1..6 and a
  // mark in 2..3 give (7 - 5) / 2 = 1, so the mark lands in columns 3..4. The limits keep it
  // inside the glyph's width.
  const int dx = std::clamp(halfDown(w.letter.left + w.letter.right - ink.left - ink.right),
                            -ink.left, width - 1 - ink.right);
  const int rows = ink.bottom - ink.top + 1;
  std::optional<int> top;
  // Tries one blank row between mark and ink first, then none. With the ink's top at row 3, a mark
  // of two rows goes to rows 0..1; one of three rows fits only without the gap, in rows 0..2. The
  // glyph is not made taller.
  for (int gap : {1, 0}) {
    const int at = place == MarkPlace::kAbove ? w.sofar.top - gap - rows : w.sofar.bottom + 1 + gap;
    if (at >= 0 && at + rows <= height) {
      top = at;
      break;
    }
  }
  if (!top) {
    return std::string("no room ") + (place == MarkPlace::kAbove ? "above " : "below ") + letter +
           " for " + name;
  }
  const int dy = *top - ink.top;
  for (int y = ink.top; y <= ink.bottom; ++y) {
    for (int x = ink.left; x <= ink.right; ++x) {
      // Only set pixels are copied, so the mark's clear pixels erase nothing.
      if (fontstore::pixel(*mark.glyph, x, y)) fontstore::setPixel(w.glyph, x + dx, y + dy, true);
    }
  }
  w.sofar = unite(w.sofar, {ink.left + dx, ink.right + dx, ink.top + dy, ink.bottom + dy});
  return std::nullopt;
}

// The mark's glyph: the first candidate with ink. Returns the reason when there is none.
std::optional<std::string> findMark(const Font& font, const codemap::CodeMap& map,
                                    const codemap::SpacingMark& spacing, char32_t mark,
                                    Found& found, char32_t& used) {
  // The first blank glyph found is remembered, since "is blank" tells the user more than "has no
  // glyph". It is reported only after the remaining candidates have also failed.
  std::optional<uint16_t> blank;
  std::string names;
  for (char32_t candidate : spacing.candidates) {
    names += (names.empty() ? "" : " or ") + codemap::pointText(candidate);
    // Overwritten for each candidate; the caller may use it only when no reason is returned.
    found = findCharacter(font, map, candidate);
    if (found.ink) {
      used = candidate;
      return std::nullopt;
    }
    if (found.glyph && !blank) blank = found.code;
  }
  if (blank) {
    return "the font's glyph for " + markName(mark) + " (" + fontstore::codeText(*blank) +
           ") is blank";
  }
  return "the font has no glyph for " + markName(mark) + " (" + names + ")";
}

// The composed glyph of `code`, whose character `point` decomposes into `parts`, or the
// reason it cannot be made.
struct Attempt {
  // Set only when all marks were placed; otherwise reason says what stopped the work.
  std::optional<Glyph> glyph;
  ComposedGlyph composed{};
  std::string reason;
};

// Requires at least one part: parts[0] is the letter and the rest are its marks, handled in the
// order given. The first obstacle ends the attempt, so a letter with only some of its marks is
// never returned.
Attempt compose(const Font& font, const codemap::CodeMap& map, uint16_t code, char32_t point,
                std::span<const char32_t> parts) {
  Attempt a;
  a.composed = {code, point, parts[0], 0, {}, false};
  const std::string letter = characterText(parts[0]);
  const Found base = findCharacter(font, map, parts[0]);
  // Asks the map again because findCharacter leaves the same empty result for an unmapped letter
  // and for one whose glyph is missing.
  if (!map.fromUnicode(parts[0])) {
    a.reason = "the map " + map.name() + " has no code for " + letter + " (" +
               codemap::pointText(parts[0]) + ")";
    return a;
  }
  if (!base.glyph) {
    a.reason = "the font has no glyph for " + letter + " (" + fontstore::codeText(base.code) + ")";
    return a;
  }
  if (!base.ink) {
    a.reason =
        "the font's glyph for " + letter + " (" + fontstore::codeText(base.code) + ") is blank";
    return a;
  }
  a.composed.baseCode = base.code;
  // The copy brings the letter's width, height and other fields along; only its code is replaced,
  // and pixels are added.
  Work w{*base.glyph, *base.ink, *base.ink};
  w.glyph.code = code;
  for (char32_t mark : parts.subspan(1)) {
    const std::optional<codemap::SpacingMark> spacing = codemap::spacingMark(mark);
    if (!spacing) {
      a.reason = "no spacing form is known for " + markName(mark) + " of " + characterText(point);
      return a;
    }
    Found found;
    char32_t used = 0;
    if (auto missing = findMark(font, map, *spacing, mark, found, used)) {
      a.reason = *missing;
      return a;
    }
    if (auto full = placeMark(w, found, spacing->place, markName(mark), letter)) {
      a.reason = *full;
      return a;
    }
    a.composed.marks.push_back({mark, used, found.code});
  }
  a.glyph = w.glyph;
  return a;
}

// Every code of `ranges` once, ascending, and whether it was named as a range of one.
std::vector<std::pair<uint16_t, bool>> codesOf(const std::vector<CodeRange>& ranges) {
  // One entry for each possible code removes duplicates and gives ascending order without a sort.
  std::vector<uint8_t> state(codemap::kMaxCode + 1, 0);  // 1: in a range, 2: named alone
  for (const CodeRange& r : ranges) {
    // The counter is wider than a code; a 16-bit one would wrap after 0xFFFF and never end the
    // loop.
    for (uint32_t c = r.first; c <= r.last; ++c) {
      // The larger state wins, so for 0x41-0x43 together with 0x42, code 0x42 counts as named
      // alone in whichever order they come.
      state[c] = std::max<uint8_t>(state[c], r.first == r.last ? 2 : 1);
    }
  }
  std::vector<std::pair<uint16_t, bool>> codes;
  for (uint32_t c = 0; c < state.size(); ++c) {
    if (state[c] != 0) codes.emplace_back(static_cast<uint16_t>(c), state[c] == 2);
  }
  return codes;
}

}  // namespace

// With three glyphs composed, one of them replaced, and two left out it gives "3 composed (1
// replaced, 2 added), 2 left out".
std::string ComposeReport::summary() const {
  const auto replaced = std::count_if(composed.begin(), composed.end(),
                                      [](const ComposedGlyph& g) { return g.replaced; });
  return std::to_string(composed.size()) + " composed (" + std::to_string(replaced) +
         " replaced, " + std::to_string(static_cast<long>(composed.size()) - replaced) +
         " added), " + std::to_string(leftOut.size()) + " left out";
}

ComposeReport composeGlyphs(Font& font, const codemap::CodeMap& map,
                            const std::vector<CodeRange>& ranges, bool replace) {
  // Composing from this copy keeps results independent of the order of codes: a glyph replaced in
  // this run does not serve as the letter or mark of a later one. It also keeps the glyph pointers
  // valid while font changes.
  const Font original = font;
  ComposeReport report;
  for (const auto& [code, alone] : codesOf(ranges)) {
    const std::optional<char32_t> point = map.toUnicode(code);
    const std::span<const char32_t> parts =
        point ? codemap::decomposition(*point) : std::span<const char32_t>();
    if (parts.empty()) {
      // A range such as "all" holds many characters without a decomposition, so these are passed
      // over silently; a code the user named by itself gets an answer.
      if (!alone) continue;
      report.leftOut.push_back({code,
                                point ? characterText(*point) + " has no decomposition"
                                      : "the map " + map.name() + " has no character for it",
                                false});
      continue;
    }
    Attempt a = compose(original, map, code, *point, parts);
    const bool exists = fontstore::findGlyph(original, code) != nullptr;
    // Decided after the attempt, so it is true only when the glyph could be composed and nothing
    // but the existing one stands in the way.
    const bool replaceable = a.glyph && exists && !replace;
    if (replaceable) {
      a.reason = "the font has a glyph for " + characterText(*point) + " already";
      a.glyph.reset();
    }
    bool replacedNow = false;
    if (a.glyph && !putGlyph(font, *a.glyph, replacedNow)) {
      a.reason = fontstore::fullFontRefusal(code, "was not composed");
      // Lower-cases the first letter to match the other reasons. The cast is needed because
      // tolower is undefined for negative values other than EOF.
      a.reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(a.reason[0])));
      a.glyph.reset();
    }
    if (!a.glyph) {
      report.leftOut.push_back({code, a.reason, replaceable});
      continue;
    }
    a.composed.replaced = exists;
    report.composed.push_back(std::move(a.composed));
  }
  return report;
}

// Gives the character itself in UTF-8 where it can stand alone in a message, and its code point
// text otherwise.
std::string characterText(char32_t point) {
  const auto in = [point](char32_t first, char32_t last) {
    return point >= first && point <= last;
  };
  // Control characters would disturb the output, and combining marks would attach to the character
  // before them. Surrogates and values above the last code point have no valid UTF-8 form, so they
  // must not reach appendUtf8.
  if (point < 0x20 || in(0x7F, 0x9F) || in(0x0300, 0x036F) || in(0x1AB0, 0x1AFF) ||
      in(0x1DC0, 0x1DFF) || in(0x20D0, 0x20FF) || in(0xFE20, 0xFE2F) ||
      codemap::isSurrogate(point) || point > codemap::kMaxCodePoint) {
    return codemap::pointText(point);
  }
  std::string utf8;
  io::appendUtf8(utf8, point);
  return utf8;
}

}  // namespace edit
