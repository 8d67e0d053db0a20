// Codes as a user types them for a command that takes several: one code (65 or 0x41),
// a range FIRST-LAST (0x20-0x7E), "all", or a list of those joined by commas
// (0x41,0x80-0xA5). `glyph copy` takes one range, `import --only` a list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "edit/glyph_copy.h"

namespace edit {

// One code, FIRST-LAST with FIRST <= LAST, or "all" (0..0xFFFF). None for anything else.
std::optional<CodeRange> parseCodeRange(std::string_view text);
// Ranges as parseCodeRange takes them, joined by commas; none when an item is not one
// (an empty item, as in "0x41,,0x42", included).
std::optional<std::vector<CodeRange>> parseCodeList(std::string_view text);

// True when `code` lies in one of `ranges`.
bool inRanges(std::span<const CodeRange> ranges, uint16_t code);
// How many distinct codes `ranges` hold, ranges that overlap counted once.
size_t codeCount(std::span<const CodeRange> ranges);

}  // namespace edit
