#include "studio/history.h"

#include <gtest/gtest.h>

#include "testkit/test_fonts.h"

namespace studio {
namespace {

Step step(const std::string& name) {
  const fontstore::Font font = testkit::fontOf({testkit::glyph(0x41, 3, testkit::kHeight8)});
  return Step{name, {FontChange{0, font, font}}};
}

TEST(History, UndoRedoMoveAlongAndANewStepDropsTheRedoTail) {
  History h;
  EXPECT_EQ(h.undo(), nullptr);
  for (const char* n : {"a", "b", "c"}) h.record(step(n));
  EXPECT_EQ(h.undo()->name, "c");
  EXPECT_EQ(h.undo()->name, "b");
  EXPECT_EQ(h.position(), 1u);
  EXPECT_EQ(h.redo()->name, "b");
  h.record(step("d"));
  EXPECT_EQ(h.names(), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(h.position(), 3u);
  EXPECT_EQ(h.redo(), nullptr);
}

TEST(History, OldestStepsGoPastTheLimits) {
  const size_t oneStep = [] {
    History h;
    h.record(step("x"));
    return h.bytes();
  }();
  struct Case {
    const char* name;
    HistoryLimits limits;
    size_t kept;
  } cases[] = {
      {"steps", {3, size_t{1} << 30}, 3},
      {"bytes", {10000, oneStep * 2 + oneStep / 2}, 2},
      {"the newest stays", {10000, 1}, 1},
  };
  for (const Case& c : cases) {
    History h(c.limits);
    for (int i = 0; i < 6; ++i) h.record(step(std::to_string(i)));
    ASSERT_EQ(h.steps().size(), c.kept) << c.name;
    EXPECT_EQ(h.steps().back().name, "5") << c.name;
    EXPECT_EQ(h.position(), c.kept) << c.name;
    EXPECT_EQ(h.bytes(), oneStep * c.kept) << c.name;
  }
}

}  // namespace
}  // namespace studio
