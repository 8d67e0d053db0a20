/*
 * Turns typed code lists into ranges and answers questions about them. parseCodeList cuts the text
 * at commas and gives each piece to parseCodeRange, so one bad piece makes the whole list invalid.
 * inRanges and codeCount accept ranges in any order, overlapping or not.
 */
#include "edit/code_ranges.h"

#include <algorithm>

namespace edit {

std::optional<CodeRange> parseCodeRange(std::string_view text) {
  if (text == "all") return CodeRange{};
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    auto code = fontstore::parseCode(text);
    if (!code) return std::nullopt;
    return CodeRange{*code, *code};
  }
  auto first = fontstore::parseCode(text.substr(0, dash));
  auto last = fontstore::parseCode(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return CodeRange{*first, *last};
}

std::optional<std::vector<CodeRange>> parseCodeList(std::string_view text) {
  std::vector<CodeRange> ranges;
  for (size_t start = 0;;) {
    const size_t comma = std::min(text.find(',', start), text.size());
    auto range = parseCodeRange(text.substr(start, comma - start));
    if (!range) return std::nullopt;
    ranges.push_back(*range);
    // After a trailing comma, start equals the text's length, so one more round sees an empty item
    // and rejects the list.
    if (comma == text.size()) return ranges;
    start = comma + 1;
  }
}

bool inRanges(std::span<const CodeRange> ranges, uint16_t code) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [code](CodeRange r) { return code >= r.first && code <= r.last; });
}

size_t codeCount(std::span<const CodeRange> ranges) {
  // Sorts a copy; the caller's order stays.
  std::vector<CodeRange> sorted(ranges.begin(), ranges.end());
  std::sort(sorted.begin(), sorted.end(),
            [](CodeRange a, CodeRange b) { return a.first < b.first; });
  size_t count = 0;
  // Wider than a code, so that 0xFFFF + 1 does not wrap to 0.
  uint32_t next = 0;  // the first code not yet counted
  for (CodeRange r : sorted) {
    const uint32_t from = std::max<uint32_t>(r.first, next);
    // Skips a range already counted; the subtraction below would otherwise wrap.
    if (from > r.last) continue;
    count += r.last - from + 1;
    next = uint32_t{r.last} + 1;
  }
  return count;
}

}  // namespace edit
