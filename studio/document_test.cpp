/*
 * Drives a document through opening, edits, strokes, paste, revert, import and undo, and checks
 * both its fonts and the step names in its history. Where other code of the program does the same
 * work (openStore, transformGlyphs, importFont), the expected result is taken from that code, so
 * the two can't drift apart unnoticed. Tests start from the fixture's typical document and often
 * compare current() with opened(), the state that undo and revert lead back to. Random edits
 * undone and redone in full, and the cap on kept steps, close the file.
 */
#include "studio/document.h"

#include <gtest/gtest.h>

#include <random>

#include "edit/font_transform.h"
#include "storefile/open_store.h"
#include "studio/studio_fixture.h"
#include "testkit/memory_file_system.h"
#include "testkit/test_fonts.h"

namespace studio {
namespace {

using fontstore::GlyphOp;

std::vector<uint16_t> allCodes(const fontstore::Font& font) { return testkit::codesOf(font); }

TEST(Document, OpensATargetOrADumpAndRefusesOtherBytesAsTheToolDoes) {
  Document target = typicalDocument();
  EXPECT_FALSE(target.isDump());
  EXPECT_EQ(target.fileName(), "GAME.DAT");
  EXPECT_TRUE(sameStore(target.opened().fonts, testkit::TargetFixture::typical().expectedFonts()));

  // Nothing was edited, so the dump holds the opened fonts, and opening it must give the same
  // store by the other format.
  auto dump = Document::open("FONTS.ppm", target.dumpBytes());
  ASSERT_TRUE(dump.ok()) << dump.status().report();
  EXPECT_TRUE(dump->isDump());
  EXPECT_TRUE(sameStore(dump->current().fonts, target.current().fonts));

  // The same bytes under the same name go to both openers, so the refusal can be compared word for
  // word without being written out here.
  const Bytes junk(500, 0x11);
  testkit::MemoryFileSystem files;
  files.put("junk.bin", junk);
  auto tool = storefile::openStore(files, "junk.bin");
  auto doc = Document::open("junk.bin", junk);
  ASSERT_FALSE(doc.ok());
  EXPECT_EQ(doc.status().report(), tool.status().report());
}

TEST(Document, EditsOfAllGlyphsEqualTheToolsTransform) {
  const std::pair<Edit, GlyphOp> cases[] = {
      {Edit::kFlipH, GlyphOp::kFlipH},         {Edit::kFlipV, GlyphOp::kFlipV},
      {Edit::kInvert, GlyphOp::kInvert},       {Edit::kBold, GlyphOp::kBold},
      {Edit::kShiftLeft, GlyphOp::kShiftLeft}, {Edit::kShiftRight, GlyphOp::kShiftRight},
      {Edit::kShiftUp, GlyphOp::kShiftUp},     {Edit::kShiftDown, GlyphOp::kShiftDown},
      {Edit::kClear, GlyphOp::kClear},
  };
  for (auto [edit, op] : cases) {
    for (int f = 0; f < fontstore::kFontCount; ++f) {
      // A new document for each pair of edit and font, so that the history below holds exactly one
      // step.
      Document doc = typicalDocument();
      fontstore::Font expected = doc.opened().fonts[static_cast<size_t>(f)];
      // std::nullopt transforms the whole font, while the document gets the same glyphs as a list
      // of codes. Both ways must end in the same records.
      ASSERT_TRUE(edit::transformGlyphs(expected, std::nullopt, {{op}}).ok());
      ASSERT_TRUE(doc.apply(edit, {f, allCodes(expected)}).ok());
      EXPECT_TRUE(sameRecords(doc.current().fonts[static_cast<size_t>(f)], expected))
          << editName(edit) << " font " << f;
      ASSERT_EQ(doc.history().steps().size(), 1u);
      // A step on one glyph is named by its code, as in "Clear 0x0041", and a step on several by
      // their count, as in "Clear 3 glyphs".
      const std::string glyphs = expected.glyphCount == 1
                                     ? fontstore::codeText(expected.glyphs[0].code)
                                     : std::to_string(expected.glyphCount) + " glyphs";
      EXPECT_EQ(doc.history().steps()[0].name, editName(edit) + " " + glyphs);
    }
  }
}

TEST(Document, WidthKeysStepByOneWithinTheEditorsRange) {
  Document doc = typicalDocument();
  const uint16_t code = 0x41;  // 7 columns in font 0
  // From 7 columns, eight presses reach 15. The last two still succeed but leave the glyph as it
  // is.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(doc.apply(Edit::kWider, {0, {code}}).ok());
  EXPECT_EQ(fontstore::findGlyph(doc.current().fonts[0], code)->width, 15);
  EXPECT_EQ(doc.history().steps().size(), 8u);  // none at 15: nothing changed
  EXPECT_EQ(doc.history().steps()[0].name, "Wider 0x0041");
  // Fourteen presses go from 15 down to 1, and the other six must stop there rather than reach 0.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(doc.apply(Edit::kNarrower, {0, {code}}).ok());
  EXPECT_EQ(fontstore::findGlyph(doc.current().fonts[0], code)->width, 1);
}

TEST(Document, RefusalsLeaveStoreAndHistoryAsTheyWere) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can't capture; what they need comes from the
    // document passed in.
    io::Status (*run)(Document&);
    // Searched for anywhere in the report, so a case may give only the part that matters, such as
    // "width 14".
    const char* words;
  } cases[] = {
      {"font",
       [](Document& d) {
         return d.apply(Edit::kInvert, {4, {0x41}});
       },
       "There is no font 4; the fonts are 0 to 3"},
      {"code",
       [](Document& d) {
         // 0x41 exists and 0x7000 doesn't. The edit must refuse as a whole, without inverting 0x41
         // on the way.
         return d.apply(Edit::kInvert, {0, {0x41, 0x7000}});
       },
       "Font 0: The font has no glyph 0x7000"},
      {"nothing selected",
       [](Document& d) {
         return d.apply(Edit::kInvert, {0, {}});
       },
       "Font 0: No glyph is selected"},
      {"add a glyph it has", [](Document& d) { return d.addGlyph(0, 0x41, 5, 13); },
       "Font 0: The font already has a glyph 0x0041"},
      {"add a bad width", [](Document& d) { return d.addGlyph(0, 0x7000, 14, 13); }, "width 14"},
      {"remove every glyph",
       [](Document& d) {
         return d.removeGlyphs({3, allCodes(d.current().fonts[3])});
       },
       "Font 3: "},
      {"stroke on no glyph", [](Document& d) { return d.beginStroke(1, 0x41); },
       "Font 1: The font has no glyph 0x0041"},
      {"paste nothing",
       [](Document& d) {
         return d.paste({}, {0, {0x41}});
       },
       "The clipboard is empty"},
  };
  for (const Case& c : cases) {
    Document doc = typicalDocument();
    io::Status s = c.run(doc);
    ASSERT_FALSE(s.ok()) << c.name;
    EXPECT_NE(s.report().find(c.words), std::string::npos) << c.name << ": " << s.report();
    // No edit came before the refused one, so the opened fonts are also the state before it.
    EXPECT_TRUE(sameStore(doc.current().fonts, doc.opened().fonts)) << c.name;
    EXPECT_TRUE(doc.history().steps().empty()) << c.name;
  }
}

TEST(Document, AStrokeIsOneStepAndOnlyInsideTheGlyph) {
  Document doc = typicalDocument();
  // A copy, not a reference: the strokes change the record in the font, and the last check needs
  // the glyph as it was.
  const fontstore::Glyph before = *fontstore::findGlyph(doc.current().fonts[2], 0x100);  // 2 x 8
  ASSERT_TRUE(doc.beginStroke(2, 0x100).ok());
  const bool was = fontstore::pixel(before, 0, 0);
  // paint tells whether the pixel changed. Painting the opposite of what is there makes this true
  // whatever the fixture's glyph looks like.
  EXPECT_TRUE(doc.paint(0, 0, !was));
  EXPECT_FALSE(doc.paint(0, 0, !was));  // already so
  // Column 1, row 7 is the last pixel inside a 2 x 8 glyph. The result isn't checked, since the
  // pixel may be set already.
  doc.paint(1, 7, true);
  EXPECT_FALSE(doc.paint(2, 0, true));  // past the width
  EXPECT_FALSE(doc.paint(0, 8, true));  // past the height
  EXPECT_FALSE(doc.paint(-1, 0, true));
  EXPECT_TRUE(doc.history().steps().empty());  // not before the release
  // Paint shows in the current fonts at once, while the stroke is still open; only the history
  // waits for endStroke.
  const fontstore::Glyph& live = *fontstore::findGlyph(doc.current().fonts[2], 0x100);
  EXPECT_EQ(fontstore::pixel(live, 0, 0), !was);
  doc.endStroke();
  EXPECT_EQ(doc.history().names(), (std::vector<std::string>{"Stroke on 0x0100"}));

  // A stroke that changed nothing is no step; undo ends a stroke first.
  ASSERT_TRUE(doc.beginStroke(2, 0x100).ok());
  // The first stroke left this pixel at !was, so painting it so again changes nothing.
  doc.paint(0, 0, !was);
  doc.endStroke();
  EXPECT_EQ(doc.history().steps().size(), 1u);
  ASSERT_TRUE(doc.beginStroke(2, 0x100).ok());
  // This one is a real change. The undo below closes the stroke as a second step and takes that
  // step back at once, so two steps are kept and one is still applied.
  doc.paint(0, 0, was);
  EXPECT_TRUE(doc.undo());
  EXPECT_FALSE(doc.inStroke());
  EXPECT_EQ(doc.history().steps().size(), 2u);
  // Takes back the first stroke, and with it both painted pixels.
  EXPECT_TRUE(doc.undo());
  EXPECT_TRUE(
      fontstore::sameVisibleGlyph(*fontstore::findGlyph(doc.current().fonts[2], 0x100), before));
}

TEST(Document, AddsAndRemovesGlyphs) {
  Document doc = typicalDocument();
  ASSERT_TRUE(doc.addGlyph(1, 0x41, 6, 8).ok());
  const fontstore::Glyph* added = fontstore::findGlyph(doc.current().fonts[1], 0x41);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->width, 6);
  EXPECT_EQ(fontstore::glyphHeight(*added), 8);
  // 0x41 is listed twice but counts once: the glyph count falls by 2 and the step is named "Remove
  // 2 glyphs".
  ASSERT_TRUE(doc.removeGlyphs({0, {0x41, 0x42, 0x41}}).ok());
  EXPECT_EQ(fontstore::findGlyph(doc.current().fonts[0], 0x42), nullptr);
  EXPECT_EQ(doc.current().fonts[0].glyphCount, doc.opened().fonts[0].glyphCount - 2);
  EXPECT_EQ(doc.history().names(),
            (std::vector<std::string>{"Add glyph 0x0041", "Remove 2 glyphs"}));
}

TEST(Document, PastesAcrossFontsAndDocumentsKeepingTheCode) {
  // These outlive the source document, which is gone by the time of the paste, so the clipboard
  // can't depend on it.
  Clipboard clipboard;
  fontstore::Glyph copied{};
  {
    Document from = typicalDocument();
    // Both documents open the same data. Inverting first makes the copied glyph differ from the
    // opened one, so the paste must carry the edited pixels.
    ASSERT_TRUE(from.apply(Edit::kInvert, {1, {0x21}}).ok());  // 3 x 6
    ASSERT_TRUE(from.copy({1, {0x21}}, clipboard).ok());
    copied = *fontstore::findGlyph(from.current().fonts[1], 0x21);
  }
  Document onto = typicalDocument();
  ASSERT_TRUE(onto.paste(clipboard, {0, {0x42, 0x43}}).ok());  // one onto each
  for (uint16_t code : {uint16_t{0x42}, uint16_t{0x43}}) {
    const fontstore::Glyph& g = *fontstore::findGlyph(onto.current().fonts[0], code);
    // Size and pixels come from the clipboard, but the code stays the target's; otherwise 0x42 and
    // 0x43 would both turn into 0x21.
    EXPECT_EQ(g.code, code);
    EXPECT_EQ(g.width, copied.width);
    EXPECT_EQ(g.heightCode, copied.heightCode);
    EXPECT_TRUE(fontstore::sameVisiblePixels(g, copied));
  }
  EXPECT_EQ(onto.history().names(), (std::vector<std::string>{"Paste onto 2 glyphs"}));

  // Several copied: the k-th onto the k-th selected; other counts are refused.
  ASSERT_TRUE(onto.copy({0, {0x30, 0x31}}, clipboard).ok());
  // The selection is given out of code order on purpose: 0x45 must get 0x30 and 0x44 must get
  // 0x31, which fails if the codes are sorted first.
  ASSERT_TRUE(onto.paste(clipboard, {0, {0x45, 0x44}}).ok());
  EXPECT_EQ(fontstore::findGlyph(onto.current().fonts[0], 0x45)->rows[3],
            fontstore::findGlyph(onto.current().fonts[0], 0x30)->rows[3]);
  EXPECT_EQ(fontstore::findGlyph(onto.current().fonts[0], 0x44)->rows[3],
            fontstore::findGlyph(onto.current().fonts[0], 0x31)->rows[3]);
  // One copied glyph goes onto any number and several need an equal number, so 2 onto 3 is
  // refused.
  io::Status three = onto.paste(clipboard, {0, {0x41, 0x42, 0x43}});
  EXPECT_EQ(three.report(), "The clipboard holds 2 glyphs; select 1 or 2 to paste onto");

  // A taller glyph than the font's is refused, as the tool's copy refuses it.
  ASSERT_TRUE(onto.copy({0, {0x30}}, clipboard).ok());    // 13 rows
  EXPECT_FALSE(onto.paste(clipboard, {3, {0x21}}).ok());  // a font 6 rows high
}

TEST(Document, RevertGivesGlyphsBackTheirOpenedState) {
  Document doc = typicalDocument();
  // Font 2's glyphs stand in code order, where a glyph put back goes.
  ASSERT_TRUE(doc.apply(Edit::kFlipV, {2, {0x41}}).ok());
  ASSERT_TRUE(doc.removeGlyphs({2, {0x42}}).ok());
  ASSERT_TRUE(doc.addGlyph(2, 0x7000, 4, 13).ok());
  // One step reverts three kinds of change: 0x41 gets its opened pixels, the removed 0x42 is put
  // back, and 0x7000, which the opened font lacks, is taken out.
  ASSERT_TRUE(doc.revert({2, {0x41, 0x42, 0x7000}}).ok());
  // The records past the glyphs in use keep what the removal moved there.
  EXPECT_TRUE(doc.changes().equal) << doc.changes().report;
  EXPECT_EQ(doc.history().names().back(), "Revert 3 glyphs");
  // A code with no glyph either now or at opening has nothing to go back to.
  EXPECT_FALSE(doc.revert({2, {0x7001}}).ok());
}

// Two glyphs 4 pixels wide: A (65, or 0x41) is 16 rows high, more than the 13 a glyph record
// holds, and B (66, or 0x42) has a single row.
constexpr char kBdf[] =
    "STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 16\nFONT_DESCENT 0\nENDPROPERTIES\n"
    "CHARS 2\nSTARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 4 16 0 0\nBITMAP\n"
    "F0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nF0\nENDCHAR\n"
    "STARTCHAR B\nENCODING 66\nDWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nF0\nENDCHAR\nENDFONT\n";

TEST(Document, ImportIsOneStepAndItsPreviewChangesNothing) {
  Document doc = typicalDocument();
  convert::ImportRequest request;
  // Leaves B out, so exactly one glyph is replaced below.
  request.only = std::vector<edit::CodeRange>{{0x41, 0x41}};
  EXPECT_FALSE(doc.previewImport(kBdf, "big.bdf", request, 0).ok());  // 16 rows, not fitted
  request.fit = true;
  auto preview = doc.previewImport(kBdf, "big.bdf", request, 0);
  ASSERT_TRUE(preview.ok()) << preview.status().report();
  EXPECT_FALSE(preview->changes.empty());
  EXPECT_EQ(preview->selection.replaced, 1);
  EXPECT_TRUE(sameStore(doc.current().fonts, doc.opened().fonts));
  EXPECT_TRUE(doc.history().steps().empty());

  // The preview left the font alone, so the opened font is the right start for working out the
  // expected import.
  fontstore::Font expected = doc.opened().fonts[0];
  ASSERT_TRUE(convert::importFont(kBdf, "big.bdf", request, expected).ok());
  auto imported = doc.import(kBdf, "big.bdf", request, 0);
  ASSERT_TRUE(imported.ok());
  EXPECT_EQ(imported->changes, preview->changes);
  EXPECT_TRUE(sameRecords(doc.current().fonts[0], expected));
  EXPECT_EQ(doc.history().names(), (std::vector<std::string>{"Import big.bdf onto font 0"}));
  // A failed import must leave no step behind, so the count stays at 1.
  EXPECT_FALSE(doc.import("not a font", "x.bdf", {}, 0).ok());
  EXPECT_EQ(doc.history().steps().size(), 1u);
}

// One random edit of `doc`; refusals (a removed code, the last glyph) are part of the mix.
void randomEdit(Document& doc, std::mt19937& random, Clipboard& clipboard) {
  const int font = static_cast<int>(random() % 4);
  // Read anew for each edit, since earlier ones add and remove codes. The list can't run empty,
  // because removing a font's last glyph is refused; an empty one would make the % below divide by
  // zero.
  const auto codes = allCodes(doc.current().fonts[static_cast<size_t>(font)]);
  const uint16_t code = codes[random() % codes.size()];
  switch (random() % 6) {
    case 0:
      (void)doc.apply(static_cast<Edit>(random() % 11), {font, {code}});
      break;
    case 1:
      if (doc.beginStroke(font, code).ok()) {
        // Points run from 0 to 7 both ways, so on a narrow or low glyph some fall outside and
        // paint returns false.
        for (int i = 0; i < 5; ++i)
          doc.paint(static_cast<int>(random() % 8), static_cast<int>(random() % 8), random() % 2);
        doc.endStroke();
      }
      break;
    // Only 64 codes, so one can come up again and be refused as already in the font.
    case 2:
      (void)doc.addGlyph(font, static_cast<uint16_t>(0x2000 + random() % 64), 5, 6);
      break;
    case 3:
      (void)doc.removeGlyphs({font, {code}});
      break;
    case 4:
      (void)doc.copy({font, {code}}, clipboard);
      break;
    // Refused as long as no copy has filled the clipboard.
    default:
      (void)doc.paste(clipboard, {font, {code}});
      break;
  }
}

TEST(Document, UndoingEveryStepGivesTheOpenedStoreAndRedoingThemTheLast) {
  // Fixed seeds keep a failure repeatable; the seed is printed with the mismatch.
  for (unsigned seed = 1; seed <= 5; ++seed) {
    std::mt19937 random(seed);
    Document doc = typicalDocument();
    Clipboard clipboard;
    for (int i = 0; i < 60; ++i) randomEdit(doc, random, clipboard);
    const Bytes last = doc.dumpBytes();
    const size_t steps = doc.history().steps().size();
    // Refused edits and those that change nothing leave no step. This makes sure that enough steps
    // remain for the test to mean something.
    ASSERT_GT(steps, 20u);
    // Reaches the opened store only if no step was dropped, so the default limits must hold all of
    // them.
    for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(doc.undo());
    EXPECT_FALSE(doc.undo());
    EXPECT_TRUE(sameStore(doc.current().fonts, doc.opened().fonts)) << seed;
    for (size_t i = 0; i < steps; ++i) ASSERT_TRUE(doc.redo());
    EXPECT_FALSE(doc.redo());
    EXPECT_EQ(doc.dumpBytes(), last) << seed;
  }
}

TEST(Document, AStepAfterUndoDropsTheRedoTailAndTheCapDropsTheOldest) {
  // At most three steps, with a byte limit of 1 GiB that these small steps don't reach, so the
  // count alone decides what is dropped.
  Document doc = typicalDocument({3, size_t{1} << 30});
  for (Edit e : {Edit::kInvert, Edit::kFlipH, Edit::kFlipV, Edit::kBold})
    ASSERT_TRUE(doc.apply(e, {0, {0x41}}).ok());
  EXPECT_EQ(doc.history().names(),
            (std::vector<std::string>{"Flip horizontally 0x0041", "Flip vertically 0x0041",
                                      "Bold 0x0041"}));
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.undo());
  // The position is 1 after two undos, so this step replaces "Flip vertically" and "Bold" and
  // becomes the second of two.
  ASSERT_TRUE(doc.apply(Edit::kClear, {0, {0x41}}).ok());
  EXPECT_EQ(doc.history().names(),
            (std::vector<std::string>{"Flip horizontally 0x0041", "Clear 0x0041"}));
  EXPECT_FALSE(doc.redo());
  // Undoing all that is kept leaves the first step, the dropped one, in place.
  ASSERT_TRUE(doc.undo());
  ASSERT_TRUE(doc.undo());
  EXPECT_FALSE(doc.undo());
  // The expected font is the opened one with only the dropped invert applied, since no undo can
  // reach that step any more.
  fontstore::Font inverted = doc.opened().fonts[0];
  ASSERT_TRUE(edit::transformGlyphs(inverted, 0x41, {{GlyphOp::kInvert}}).ok());
  EXPECT_TRUE(sameRecords(doc.current().fonts[0], inverted));
}

}  // namespace
}  // namespace studio
