/*
 * Checks the parsers through a table of typed texts and their expected ranges, then membership and
 * counting on ranges that overlap.
 */
#include "edit/code_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edit {
namespace {

// Writes ranges in decimal, separated by spaces. A rejected list becomes "none", which differs
// from the empty string an empty list would give.
std::string text(const std::optional<std::vector<CodeRange>>& ranges) {
  if (!ranges) return "none";
  std::string out;
  for (CodeRange r : *ranges) {
    if (!out.empty()) out += ' ';
    out += std::to_string(r.first) + "-" + std::to_string(r.last);
  }
  return out;
}

TEST(CodeRanges, ParsesCodesRangesAndListsOfThem) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"65", "65-65"},           {"0x41-0x5A", "65-90"},
      {"all", "0-65535"},        {"0x41,0x80-0xA5,200", "65-65 128-165 200-200"},
      {"0xFFFF", "65535-65535"}, {"0x5A-0x41", "none"},  // a range backwards
      {"0x41,,0x42", "none"},    {"0x41,", "none"},
      {",0x41", "none"},         {"", "none"},
      {"0x10000", "none"},       {"A", "none"},
      {"0x41-", "none"},         {"0x41 ,0x42", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(parseCodeList(c.typed)), c.expected) << c.typed;
  // A comma is valid in a list but not in a single range.
  EXPECT_FALSE(parseCodeRange("0x41,0x42"));
}

TEST(CodeRanges, MembershipAndCountOfOverlappingRanges) {
  const std::vector<CodeRange> ranges = {{10, 20}, {15, 30}, {0xFFFF, 0xFFFF}, {12, 12}};
  EXPECT_TRUE(inRanges(ranges, 10));
  EXPECT_TRUE(inRanges(ranges, 30));
  EXPECT_TRUE(inRanges(ranges, 0xFFFF));
  EXPECT_FALSE(inRanges(ranges, 9));
  EXPECT_FALSE(inRanges(ranges, 31));
  // 10-20 gives 11 codes, 12-12 none, 15-30 another 10 from 21 on, and 0xFFFF one: 22.
  EXPECT_EQ(codeCount(ranges), 22u);
  EXPECT_EQ(codeCount(std::vector<CodeRange>{CodeRange{}}), 65536u);
}

}  // namespace
}  // namespace edit
