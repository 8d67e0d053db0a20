/*
 * Checks what the document reports about its current store: the rebuilt file, the dump, the room
 * left, the lines that block a rebuild, and the changes since opening. Expected values mostly come
 * from calling the codec, dump and room libraries directly on the same target, so that the
 * document is held to their results and not to stored copies. The blocker and dump refusal tests
 * also fix the exact words a user sees.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "edit/glyph_edit.h"
#include "fontstore/glyph_transform.h"
#include "room/room_plan.h"
#include "storefile/open_store.h"
#include "studio/document.h"
#include "studio/studio_fixture.h"
#include "testkit/memory_file_system.h"

namespace studio {
namespace {

// The file the tool's rebuild writes for `fixture`'s target after `edit` of its store.
Bytes toolRebuild(const testkit::TargetFixture& fixture, void (*edit)(storefile::LoadedStore&)) {
  // Reaches the rebuilt file without Document: it opens the target from a separate file system,
  // edits the loaded store directly and calls the codec, so that a fault in the document's own
  // path shows as a difference in bytes.
  testkit::MemoryFileSystem files;
  files.put("GAME.DAT", fixture.build());
  auto loaded = storefile::openStore(files, "GAME.DAT", storefile::Accept::kTarget);
  // EXPECT_ and not ASSERT_, which can be used only in functions that return void.
  EXPECT_TRUE(loaded.ok());
  edit(*loaded);
  std::vector<uint8_t> frame(64000);
  io::Status s = codec::writeRebuiltFile(files, "GAME.DAT", "GAME.new", loaded->positions,
                                         loaded->fonts, loaded->trailer, frame);
  EXPECT_TRUE(s.ok()) << s.report();
  return files.bytes("GAME.new");
}

TEST(DocumentQueries, RebuiltBytesAreTheToolsAfterTheSameEdits) {
  Document doc = typicalDocument();
  // Compared once before any edit, so that a mismatch here points to the rebuild and one further
  // down to the edits.
  auto unchanged = doc.rebuiltFile("GAME.new");
  ASSERT_TRUE(unchanged.ok()) << unchanged.status().report();
  EXPECT_EQ(*unchanged, toolRebuild(testkit::TargetFixture::typical(), [](auto&) {}));

  ASSERT_TRUE(doc.apply(Edit::kBold, {0, {0x41, 0x42}}).ok());
  ASSERT_TRUE(doc.addGlyph(2, 0x7000, 5, 13).ok());
  auto edited = doc.rebuiltFile("GAME.new");
  ASSERT_TRUE(edited.ok()) << edited.status().report();
  // The same edits made through fontstore and edit, not through Document. The lambda captures
  // nothing, which lets it convert to the plain function pointer toolRebuild takes.
  EXPECT_EQ(*edited, toolRebuild(testkit::TargetFixture::typical(), [](storefile::LoadedStore& s) {
    for (uint16_t code : {uint16_t{0x41}, uint16_t{0x42}})
      fontstore::applyTransform(*fontstore::findGlyph(s.fonts[0], code),
                                {fontstore::GlyphOp::kBold});
    ASSERT_TRUE(edit::addGlyph(s.fonts[2], 0x7000, 5, 13).ok());
  }));
  // The rebuilt file opens to the document's store.
  auto reopened = Document::open("GAME.new", *edited);
  ASSERT_TRUE(reopened.ok());
  EXPECT_TRUE(inspect::diffStores(reopened->current(), doc.current()).equal);
}

TEST(DocumentQueries, ADumpHasNoRebuildButItsDumpBytes) {
  Document target = typicalDocument();
  // The edit makes the current store differ from the opened one, so a dump encoded from the wrong
  // one would be caught below.
  ASSERT_TRUE(target.apply(Edit::kInvert, {1, {0x21}}).ok());
  EXPECT_EQ(target.dumpBytes(),
            dumpfile::encodeDump(target.current().fonts, target.current().trailer));
  auto dump = Document::open("FONTS.ppm", target.dumpBytes());
  ASSERT_TRUE(dump.ok());
  // Opening a dump and dumping it again gives the same bytes.
  EXPECT_EQ(dump->dumpBytes(), target.dumpBytes());
  auto rebuilt = dump->rebuiltFile("FONTS.new");
  ASSERT_FALSE(rebuilt.ok());
  EXPECT_EQ(rebuilt.status().report(),
            "FONTS.ppm is a dump file: there is no target file to rebuild");
  auto check = dump->rebuildCheck();
  ASSERT_TRUE(check.ok());
  // A dump has no block and so no budget, but its store is still encoded, and the missing room is
  // not a blocker.
  EXPECT_FALSE(check->budgetBytes);
  EXPECT_TRUE(check->encodedBytes);
  EXPECT_TRUE(check->blockers.empty());
}

TEST(DocumentQueries, RoomLeftIsTheBudgetLessTheEncodedBlock) {
  Document doc = typicalDocument();
  testkit::MemoryFileSystem files;
  files.put("GAME.DAT", doc.fileBytes());
  auto budget = room::blockBudget(files, "GAME.DAT", doc.current().positions);
  ASSERT_TRUE(budget.ok());
  // The budget was taken before this edit and the length is taken after it. blockBudget is given
  // only the file and the positions, so the new glyph can change the length alone.
  ASSERT_TRUE(doc.addGlyph(0, 0x7000, 13, 13).ok());
  auto length = room::encodedLength(doc.current().fonts, doc.current().trailer);
  auto check = doc.rebuildCheck();
  ASSERT_TRUE(check.ok() && length.ok());
  EXPECT_EQ(check->roomLeft(), *budget - *length);
  EXPECT_TRUE(check->blockers.empty());
}

TEST(DocumentQueries, NamesWhatWouldStopARebuild) {
  Document doc = typicalDocument();
  // The editor accepts widths that a rebuild does not, so these edits succeed and only
  // rebuildCheck objects.
  ASSERT_TRUE(doc.apply(Edit::kWider, {0, {0x30, 0x31}}).ok());  // 13 -> 14
  // One step takes the width from 3 to 2, which a rebuild still accepts; the second takes it to 1,
  // below the minimum.
  ASSERT_TRUE(doc.apply(Edit::kNarrower, {1, {0x20}}).ok());
  ASSERT_TRUE(doc.apply(Edit::kNarrower, {1, {0x20}}).ok());  // 3 -> 1
  auto check = doc.rebuildCheck();
  ASSERT_TRUE(check.ok());
  EXPECT_EQ(check->blockers,
            (std::vector<std::string>{
                "Glyph 0x0030 of font 0 has width 14; a rebuild needs widths 2 to 13",
                "Glyph 0x0031 of font 0 has width 14; a rebuild needs widths 2 to 13",
                "Glyph 0x0020 of font 1 has width 1; a rebuild needs widths 2 to 13"}));
  // rebuildCheck returns before encoding when a width is in the way, so there is no length.
  EXPECT_FALSE(check->encodedBytes);

  // A block too long for the target's room: the rebuild's words and the codes that fit.
  testkit::TargetFixture small = testkit::TargetFixture::typical();
  small.ffRun = 0;
  auto tight = Document::open("GAME.DAT", small.build());
  ASSERT_TRUE(tight.ok());
  // Forty glyphs with codes 0x100 to 0x127, all in font 3, push the block over its room.
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(tight->addGlyph(3, static_cast<uint16_t>(0x100 + i), 13, 6).ok());
  auto over = tight->rebuildCheck();
  ASSERT_TRUE(over.ok());
  ASSERT_LT(*over->roomLeft(), 0);
  ASSERT_GE(over->blockers.size(), 2u);
  // roomLeft is the budget less the length, so its negative is the overshoot: with -12 left, the
  // line ends in "12 bytes too many". The plural fits any overshoot but 1.
  EXPECT_NE(over->blockers[0].find(std::to_string(-*over->roomLeft()) + " bytes too many"),
            std::string::npos)
      << over->blockers[0];
  // The lines for fonts follow in font order, so that of font 3, the last font, comes at the end.
  EXPECT_NE(over->blockers.back().find("of font 3"), std::string::npos) << over->blockers.back();
  ASSERT_TRUE(over->glyphsThatFit[3]);
  EXPECT_LT(*over->glyphsThatFit[3], fontstore::glyphsInUse(tight->current().fonts[3]).size());
  // One line for the block, then one for each font with a count of glyphs that fit.
  EXPECT_EQ(
      static_cast<size_t>(std::count_if(over->glyphsThatFit.begin(), over->glyphsThatFit.end(),
                                        [](const auto& kept) { return kept.has_value(); })),
      over->blockers.size() - 1);
  // The rebuild itself must refuse what the check reported.
  EXPECT_FALSE(tight->rebuiltFile("GAME.new").ok());
}

TEST(DocumentQueries, ChangesAreTheDiffAgainstTheOpenedStore) {
  Document doc = typicalDocument();
  EXPECT_TRUE(doc.changes().equal);
  ASSERT_TRUE(doc.apply(Edit::kClear, {2, {0x41}}).ok());
  ASSERT_TRUE(doc.removeGlyphs({2, {0x42}}).ok());
  const inspect::StoreDiff diff = doc.changes();
  EXPECT_FALSE(diff.equal);
  // Clearing 0x41 counts as a changed glyph and removing 0x42 as a removed one; glyphsChanged()
  // adds them up to 2.
  EXPECT_EQ(diff.fonts[2].changed.size(), 1u);
  EXPECT_EQ(diff.fonts[2].removed.size(), 1u);
  EXPECT_EQ(diff.glyphsChanged(), 2);
  // Each edit was one step, so two undos lead back to the opened store.
  ASSERT_TRUE(doc.undo() && doc.undo());
  EXPECT_TRUE(doc.changes().equal);
}

}  // namespace
}  // namespace studio
