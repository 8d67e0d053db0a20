#include "codemap/decomposition.h"

#include <algorithm>
#include <array>

#include "codemap/generated_tables.h"

namespace codemap {

std::span<const char32_t> decomposition(char32_t point) {
  if (point > 0xFFFF) return {};
  const std::span<const generated::DecompositionEntry> entries = generated::decompositionEntries();
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), point,
      [](const generated::DecompositionEntry& e, char32_t p) { return e.point < p; });
  if (it == entries.end() || it->point != point) return {};
  return generated::decompositionPool().subspan(it->start, it->length);
}

namespace {

// The spacing forms are our choice, not Unicode's data: the character that fonts for
// the code pages draw as the mark alone comes first (´ before ', ¨ before "), so that
// the mark composed looks as the font's own accented letters do.
struct KnownMark {
  char32_t mark;
  std::array<char32_t, 2> candidates;  // 0 ends a shorter list
  MarkPlace place;
};

constexpr std::array<KnownMark, 13> kMarks = {{
    {0x0300, {0x0060, 0}, MarkPlace::kAbove},       // grave: `
    {0x0301, {0x00B4, 0x0027}, MarkPlace::kAbove},  // acute: ´ or '
    {0x0302, {0x005E, 0}, MarkPlace::kAbove},       // circumflex: ^
    {0x0303, {0x007E, 0}, MarkPlace::kAbove},       // tilde: ~
    {0x0304, {0x00AF, 0}, MarkPlace::kAbove},       // macron: ¯
    {0x0306, {0x02D8, 0}, MarkPlace::kAbove},       // breve: ˘
    {0x0307, {0x02D9, 0}, MarkPlace::kAbove},       // dot above: ˙
    {0x0308, {0x00A8, 0x0022}, MarkPlace::kAbove},  // diaeresis: ¨ or "
    {0x030A, {0x00B0, 0}, MarkPlace::kAbove},       // ring above: °
    {0x030B, {0x02DD, 0}, MarkPlace::kAbove},       // double acute: ˝
    {0x030C, {0x02C7, 0}, MarkPlace::kAbove},       // caron: ˇ
    {0x0327, {0x00B8, 0}, MarkPlace::kBelow},       // cedilla: ¸
    {0x0328, {0x02DB, 0}, MarkPlace::kBelow},       // ogonek: ˛
}};

}  // namespace

std::optional<SpacingMark> spacingMark(char32_t mark) {
  for (const KnownMark& k : kMarks) {
    if (k.mark != mark) continue;
    const size_t count = k.candidates[1] == 0 ? 1 : 2;
    return SpacingMark{std::span<const char32_t>(k.candidates.data(), count), k.place};
  }
  return std::nullopt;
}

}  // namespace codemap
