/*
 * Checks that a font change can be undone and redone exactly, and that the history keeps its
 * position and limits. The font cases take the change between two copies of one font, then run
 * undo and redo on a third copy and compare records whole. The history cases record small steps
 * from one helper and read back names, position and bytes, without applying a change to a font.
 */
#include "studio/history.h"

#include <gtest/gtest.h>

#include <functional>

#include "studio/studio_fixture.h"
#include "testkit/test_fonts.h"

namespace studio {
namespace {

Step step(const std::string& name) {
  const fontstore::Font a = testkit::fontOf({testkit::glyph(0x41, 3, testkit::kHeight8)});
  const fontstore::Font b = testkit::fontOf({testkit::glyph(0x41, 4, testkit::kHeight8)});
  return Step{name, {FontChange::between(0, a, b)}};
}

TEST(FontChange, KeepsOnlyTheRecordsThatDifferAndUndoesAndRedoesTheFont) {
  fontstore::Font before = testkit::fontOf(
      {testkit::glyph(0x41, 3, testkit::kHeight8), testkit::glyph(0x42, 5, testkit::kHeight8)});
  struct Case {
    const char* name;
    std::function<void(fontstore::Font&)> edit;
    // Records the change must hold: a rename alone needs none, and cutting the array to one glyph
    // gives one, for the lost 0x42.
    size_t records;
  } cases[] = {
      {"one pixel", [](fontstore::Font& f) { fontstore::setPixel(f.glyphs[1], 2, 3, true); }, 1},
      {"a glyph more",
       [](fontstore::Font& f) {
         f.glyphs[2] = testkit::glyph(0x43, 6, testkit::kHeight8);
         f.glyphCount = 3;
       },
       1},
      {"the name", [](fontstore::Font& f) { f.name.assign("Other"); }, 0},
      {"a shorter array", [](fontstore::Font& f) { f.glyphs.resize(1); }, 1},
      {"a longer array",
       [](fontstore::Font& f) {
         f.glyphs.resize(f.glyphs.size() + 2, testkit::glyph(0x44, 2, testkit::kHeight8));
       },
       2},
  };
  for (const Case& c : cases) {
    fontstore::Font after = before;
    c.edit(after);
    const FontChange change = FontChange::between(2, before, after);
    EXPECT_EQ(change.font, 2) << c.name;
    EXPECT_EQ(change.records.size(), c.records) << c.name;
    // undo expects the font as it is after the change, so it starts from a copy of `after`; redo
    // then starts from what undo left.
    fontstore::Font font = after;
    change.undo(font);
    EXPECT_TRUE(sameRecords(font, before)) << c.name;
    change.redo(font);
    EXPECT_TRUE(sameRecords(font, after)) << c.name;
  }
}

TEST(History, UndoRedoMoveAlongAndANewStepDropsTheRedoTail) {
  History h;
  EXPECT_EQ(h.undo(), nullptr);
  for (const char* n : {"a", "b", "c"}) h.record(step(n));
  EXPECT_EQ(h.undo()->name, "c");
  EXPECT_EQ(h.undo()->name, "b");
  EXPECT_EQ(h.position(), 1u);
  EXPECT_EQ(h.redo()->name, "b");
  // The position is 2 here, with "c" still ahead, so recording "d" drops "c" and ends at 3.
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
    // With room for two and a half steps, two stay. The sizes match because each step has a
    // one-character name and the same change.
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
