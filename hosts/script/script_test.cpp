#include "hosts/script/script.h"

#include <gtest/gtest.h>

namespace hosts {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Script, KeyNamesGiveDosBytes) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"F1", {0, 0x3B}},
      {"f10", {0, 0x44}},
      {"Shift+F2", {0, 0x55}},
      {"Shift+F3", {0, 0x56}},
      {"F11", {0, 0x85}},
      {"F12", {0, 0x86}},
      {"Esc", {27}},
      {"Enter", {13}},
      {"Backspace", {8}},
      {"Left", {0, 0x4B}},
      {"PgDn", {0, 0x51}},
      {"Insert", {0, 0x52}},
      {"Home", {0, 0x47}},
      {"0x3E", {0x3E}},
      {"27", {27}},
      {"A", {'A'}},
      {"<", {'<'}},
      {"Ctrl+C", {3}},
      {"Space", {32}},
      {"Ctrl+F1", {0, 0x5E}},
      {"Shift+F11", {0, 0x87}},
      {"Ctrl+F12", {0, 0x8A}},
      {"Alt+F12", {0, 0x8C}},
  };
  for (const Case& c : cases) {
    auto b = keyBytes(c.name);
    ASSERT_TRUE(b.has_value()) << c.name;
    EXPECT_EQ(*b, c.bytes) << c.name;
  }
  for (const char* bad : {"F13", "Shift+F13", "0x100", "Hyper", "", "F0"})
    EXPECT_FALSE(keyBytes(bad)) << bad;
}

TEST(Script, ParsesEveryEventAndNamesBadLines) {
  auto events = parseScript(
      "# menu\nkey F4\n\ntext AB\nmouse 100 50 left right\nmouse 3 4\nbreak\nsnap "
      "a.png\nexpect-exit 255\n");
  ASSERT_TRUE(events.ok()) << events.status().report();
  ASSERT_EQ(events->size(), 7u);
  const auto& e = *events;
  EXPECT_EQ(e[0].bytes, (Bytes{0, 0x3E}));
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].bytes, (Bytes{'A', 'B'}));
  EXPECT_EQ(e[2].kind, ScriptEvent::Kind::kMouse);
  EXPECT_EQ(e[2].buttons, 3);
  EXPECT_EQ(e[3].buttons, 0);
  EXPECT_EQ(e[3].x, 3);
  EXPECT_EQ(e[4].kind, ScriptEvent::Kind::kBreak);
  EXPECT_EQ(e[5].file, "a.png");
  EXPECT_EQ(e[6].status, 255);

  for (const char* bad :
       {"key Nope", "mouse 1", "mouse 1 2 middle", "snap", "expect-exit x", "jump 3", "text"}) {
    auto r = parseScript(std::string("key F1\n") + bad + "\n");
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.status().text().find("line 2"), std::string::npos) << r.status().text();
  }
}

}  // namespace
}  // namespace hosts
