/*
 * Sends an edited document through serialize and restore and compares the two, then checks how
 * restore refuses bytes it can't use. A helper builds the document, with a step undone and a glyph
 * copied, so history position, redo tail and clipboard have something to lose. The strictest
 * comparison is a second serialize, which must give the same bytes. The form with the file kept
 * apart is tried with the right file, with none and with one that differs in a bit.
 */
#include <gtest/gtest.h>

#include "studio/document.h"
#include "studio/studio_fixture.h"

namespace studio {
namespace {

// A document with three steps, one undone, and a glyph on the clipboard.
Document editedDocument(Clipboard& clipboard) {
  Document doc = typicalDocument();
  EXPECT_TRUE(doc.apply(Edit::kInvert, {0, {0x41, 0x42}}).ok());
  EXPECT_TRUE(doc.addGlyph(1, 0x41, 4, 8).ok());
  EXPECT_TRUE(doc.removeGlyphs({2, {0x100}}).ok());
  // Leaves the position at 2 of 3 steps, so restore must replay two and keep the third for redo.
  EXPECT_TRUE(doc.undo());
  EXPECT_TRUE(doc.copy({0, {0x61}}, clipboard).ok());
  return doc;
}

TEST(DocumentState, RestoresNameStoresHistoryAndClipboard) {
  Clipboard clipboard;
  Document doc = editedDocument(clipboard);
  const Bytes saved = doc.serialize(clipboard);

  Clipboard restoredClipboard;
  auto restored = Document::restore(saved, restoredClipboard);
  ASSERT_TRUE(restored.ok()) << restored.status().report();
  EXPECT_EQ(restored->fileName(), "GAME.DAT");
  EXPECT_EQ(restored->fileBytes(), doc.fileBytes());
  EXPECT_TRUE(sameStore(restored->opened().fonts, doc.opened().fonts));
  EXPECT_TRUE(sameStore(restored->current().fonts, doc.current().fonts));
  EXPECT_EQ(restored->history().names(), doc.history().names());
  EXPECT_EQ(restored->history().position(), 2u);
  ASSERT_EQ(restoredClipboard.glyphs.size(), 1u);
  EXPECT_EQ(std::memcmp(&restoredClipboard.glyphs[0], &clipboard.glyphs[0], 32), 0);
  // Equal bytes also cover what isn't compared above, such as the records inside the steps.
  EXPECT_EQ(restored->serialize(restoredClipboard), saved);

  // Its history works as the original's did.
  ASSERT_TRUE(restored->redo());
  ASSERT_TRUE(doc.redo());
  EXPECT_EQ(restored->dumpBytes(), doc.dumpBytes());
  while (restored->undo()) {
  }
  EXPECT_TRUE(sameStore(restored->current().fonts, restored->opened().fonts));
}

TEST(DocumentState, KeepsTheFileApartWhenAskedAndRestoresOnlyWithThatFile) {
  Clipboard clipboard;
  const Document doc = editedDocument(clipboard);
  const Bytes whole = doc.serialize(clipboard);
  const Bytes apart = doc.serialize(clipboard, Document::FileBytes::kApart);
  // The apart form swaps the file's bytes for an 8-byte hash, so this holds for a file over 16
  // bytes.
  EXPECT_LT(apart.size() + doc.fileBytes().size() / 2, whole.size());

  Clipboard restoredClipboard;
  auto restored = Document::restore(apart, restoredClipboard, {}, &doc.fileBytes());
  ASSERT_TRUE(restored.ok()) << restored.status().report();
  EXPECT_TRUE(sameStore(restored->current().fonts, doc.current().fonts));
  EXPECT_EQ(restored->history().names(), doc.history().names());
  EXPECT_EQ(restored->serialize(restoredClipboard), whole);

  Bytes other = doc.fileBytes();
  // The length stays the same, so the size check passes and only the hash can tell the files
  // apart.
  other[other.size() / 3] ^= 1;
  const std::string missing =
      "The file of the saved studio document (GAME.DAT) is missing or another; it was not "
      "restored";
  for (const Bytes* file :
       {static_cast<const Bytes*>(nullptr), static_cast<const Bytes*>(&other)}) {
    auto refused = Document::restore(apart, restoredClipboard, {}, file);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().report(), missing);
  }
}

TEST(DocumentState, RefusesDamagedBytesInOneLineLeavingTheClipboard) {
  Clipboard clipboard;
  const Bytes saved = editedDocument(clipboard).serialize(clipboard);
  Bytes flipped = saved;
  flipped[flipped.size() / 2] ^= 0x40;
  Bytes otherVersion = saved;
  // Byte 8 follows the magic. The version is checked before the checksum, so the stale checksum
  // doesn't change the words.
  otherVersion[8] = 9;
  const std::string damaged = "The saved studio document is damaged; it was not restored";
  const std::string none = "These bytes are no saved studio document; nothing was restored";
  // The 200 x's pass the 18-byte minimum and fail on the magic; the cut and lengthened bytes fail
  // on the checksum.
  struct Case {
    const char* name;
    Bytes bytes;
    std::string words;
  } cases[] = {
      {"empty", {}, none},
      {"another file", Bytes(200, 'x'), none},
      {"a byte flipped", flipped, damaged},
      {"cut short", Bytes(saved.begin(), saved.end() - 100), damaged},
      {"one byte more",
       [&] {
         Bytes b = saved;
         b.push_back(0);
         return b;
       }(),
       damaged},
      {"another version", otherVersion,
       "The saved studio document is of another version (9); it was not restored"},
  };
  for (const Case& c : cases) {
    // Two glyphs, where the saved clipboard has one, so a restore that wrote here would show in
    // the size.
    Clipboard kept{{clipboard.glyphs[0], clipboard.glyphs[0]}};
    auto restored = Document::restore(c.bytes, kept);
    ASSERT_FALSE(restored.ok()) << c.name;
    EXPECT_EQ(restored.status().report(), c.words) << c.name;
    EXPECT_EQ(kept.glyphs.size(), 2u) << c.name;
  }
}

}  // namespace
}  // namespace studio
