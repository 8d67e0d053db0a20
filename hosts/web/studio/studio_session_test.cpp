/*
 * Drives StudioSession the way the page does, with JSON requests and file bytes going in and a
 * JSON reply and bytes coming out, so the tests check what the replies say and never reach into
 * the document. Each test starts from its own session, usually one that already has the fixture's
 * target open, and sends a chain of requests in which later ones depend on what earlier ones left
 * behind. Effects are read back through further requests such as "state" and "glyphs". Glyph codes
 * are asked for, not assumed, except where a test picks its own.
 */
#include "hosts/web/studio/studio_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "testkit/target_fixture.h"

namespace studio_page {
namespace {

using nlohmann::json;

// A Reply with its JSON already parsed, so that a test can index into it; the file bytes are
// carried over as they came.
struct Answer {
  json reply;
  std::vector<uint8_t> bytes;
};

// A reply that is not valid JSON makes json::parse throw, which fails the test at once. The
// request is always well formed here, so malformed text has to go to StudioSession::call directly.
Answer ask(StudioSession& session, const json& request, std::span<const uint8_t> bytes = {}) {
  Reply r = session.call(request.dump(), bytes);
  return {json::parse(r.json), std::move(r.bytes)};
}

// EXPECT is used because ASSERT returns from the enclosing function without a value and cannot
// compile in one that returns a session. A failed open is therefore reported, and the calling test
// still goes on.
StudioSession openedSession() {
  StudioSession session;
  const std::vector<uint8_t> target = testkit::TargetFixture::typical().build();
  Answer a = ask(session, {{"op", "open"}, {"name", "GAME.DAT"}}, target);
  EXPECT_TRUE(a.reply["ok"]) << a.reply.dump();
  return session;
}

// The code of font `font`'s glyph `index`.
int codeAt(StudioSession& session, int font, size_t index) {
  // Indexes by position in the font's order, not by code. A position past the end gives a null,
  // whose conversion to int throws, so a test cannot go on with an invented code.
  return ask(session, {{"op", "glyphs"}, {"font", font}}).reply["glyphs"][index]["code"];
}

TEST(StudioSession, RefusesRequestsItCannotAnswerInOneLine) {
  StudioSession empty;
  // Raw strings, not json values: dumping "not json" through ask would quote it into valid JSON.
  // The last case is well formed and fails only because this session has no document.
  const std::pair<std::string, std::string> cases[] = {
      {"not json", "the request is not a JSON object with an \"op\""},
      {R"({"op": 3})", "the request is not a JSON object with an \"op\""},
      {R"({"op": "state"})", "no file is open"},
  };
  for (const auto& [request, error] : cases) {
    json reply = json::parse(empty.call(request, {}).json);
    EXPECT_EQ(reply["ok"], false) << request;
    EXPECT_EQ(reply["error"], error) << request;
  }

  StudioSession session = openedSession();
  // All of these run on one session, in order. The bad values sit outside their ranges, such as
  // font 4 where 3 is the last. Since "undo" comes after the two refused edits, its "Nothing to
  // undo" also shows that neither of them left a step in the history.
  const std::pair<json, std::string> opened[] = {
      {{{"op", "fly"}}, "no request is called fly"},
      {{{"op", "glyphs"}}, "the request lacks the number \"font\""},
      {{{"op", "glyphs"}, {"font", 4}}, "a font is from 0 to 3"},
      {{{"op", "edit"}, {"edit", "spin"}, {"font", 0}, {"codes", {65}}}, "no edit is called spin"},
      {{{"op", "edit"}, {"edit", "flipH"}, {"font", 0}, {"codes", {70000}}},
       "a code is from 0 to 65535"},
      {{{"op", "undo"}}, "Nothing to undo"},
      {{{"op", "export"}, {"font", 0}, {"format", "gif"}}, "no export format is called gif"},
  };
  for (const auto& [request, error] : opened) {
    Answer a = ask(session, request);
    EXPECT_EQ(a.reply["ok"], false) << request.dump();
    EXPECT_EQ(a.reply["error"], error) << request.dump();
  }
}

TEST(StudioSession, OpensATargetAndSaysWhatTheToolSaysOfOtherBytes) {
  StudioSession session = openedSession();
  json state = ask(session, {{"op", "state"}}).reply;
  ASSERT_EQ(state["fonts"].size(), 4u);
  EXPECT_EQ(state["file"], "GAME.DAT");
  EXPECT_EQ(state["isDump"], false);
  EXPECT_TRUE(state["history"]["steps"].empty());
  EXPECT_TRUE(state["changes"].empty());
  EXPECT_TRUE(state["check"]["blockers"].empty());
  EXPECT_TRUE(state["check"]["roomLeft"].is_number());
  for (const json& font : state["fonts"]) {
    EXPECT_GT(font["glyphCount"], 0);
    EXPECT_GT(font["blockBytes"], 0);
  }

  // 500 equal bytes are neither a target nor a dump. Only the presence of an error is checked, not
  // its wording.
  const std::vector<uint8_t> junk(500, 0x11);
  Answer refused = ask(session, {{"op", "open"}, {"name", "junk.bin"}}, junk);
  EXPECT_EQ(refused.reply["ok"], false);
  EXPECT_FALSE(refused.reply["error"].get<std::string>().empty());
  // The document open before stays.
  EXPECT_EQ(ask(session, {{"op", "state"}}).reply["file"], "GAME.DAT");
}

TEST(StudioSession, AStrokeIsOneStepAndUndoSaysWhichFontChanged) {
  StudioSession session = openedSession();
  const int code = codeAt(session, 1, 0);
  ASSERT_TRUE(ask(session, {{"op", "strokeBegin"}, {"font", 1}, {"code", code}}).reply["ok"]);
  json glyph = ask(session, {{"op", "glyphs"}, {"font", 1}}).reply["glyphs"][0];
  // "bits" has a character '0' or '1' for a pixel, the first being x 0, y 0. Painting the opposite
  // of what is there guarantees that the first paint changes something, whatever glyph the fixture
  // holds.
  const bool wasSet = glyph["bits"].get<std::string>()[0] == '1';
  json painted =
      ask(session,
          {{"op", "paint"}, {"font", 1}, {"code", code}, {"x", 0}, {"y", 0}, {"on", !wasSet}})
          .reply;
  EXPECT_EQ(painted["changed"], true);
  EXPECT_EQ(painted["glyph"]["bits"].get<std::string>()[0], wasSet ? '0' : '1');
  // The same paint again finds the pixel already as asked, so it reports no change.
  EXPECT_EQ(ask(session,
                {{"op", "paint"}, {"font", 1}, {"code", code}, {"x", 0}, {"y", 0}, {"on", !wasSet}})
                .reply["changed"],
            false);
  ask(session, {{"op", "strokeEnd"}});

  json state = ask(session, {{"op", "state"}}).reply;
  // Two paints were sent between strokeBegin and strokeEnd, yet the history gains a single step.
  ASSERT_EQ(state["history"]["steps"].size(), 1u);
  EXPECT_EQ(state["history"]["position"], 1);
  ASSERT_EQ(state["changes"].size(), 1u);
  // The parentheses around the json value are needed: the preprocessor does not treat braces as
  // grouping, so the commas inside would split the macro's arguments.
  EXPECT_EQ(state["changes"][0], (json{{"font", 1}, {"code", code}, {"kind", "changed"}}));

  json undone = ask(session, {{"op", "undo"}}).reply;
  EXPECT_EQ(undone["fonts"], json::array({1}));
  // "changes" compares glyphs with the opened file and is not a log of edits: it is empty again
  // after the undo, though the step can still be redone.
  EXPECT_TRUE(ask(session, {{"op", "state"}}).reply["changes"].empty());
  EXPECT_EQ(ask(session, {{"op", "redo"}}).reply["fonts"], json::array({1}));
}

TEST(StudioSession, AddsAGlyphByTheCodeTypedAndMarksWhatWouldStopARebuild) {
  StudioSession session = openedSession();
  // The code goes in as the text the user typed, here hexadecimal, and comes back as a number:
  // "0xE9" is 233.
  json added =
      ask(session, {{"op", "add"}, {"font", 0}, {"code", "0xE9"}, {"width", 8}, {"height", 6}})
          .reply;
  ASSERT_TRUE(added["ok"]) << added.dump();
  EXPECT_EQ(added["code"], 0xE9);
  EXPECT_EQ(added["fonts"], json::array({0}));
  json typo =
      ask(session, {{"op", "add"}, {"font", 0}, {"code", "zz"}, {"width", 8}, {"height", 6}}).reply;
  EXPECT_EQ(typo["ok"], false);
  EXPECT_NE(typo["error"].get<std::string>().find("not zz"), std::string::npos) << typo.dump();

  // Each "wider" adds one column, so the glyph goes from 8 to 8 + 6 = 14, one past the 13 a
  // rebuild takes. The edits themselves are not refused; the width shows up as a problem and
  // blocks only the rebuild.
  for (int i = 0; i < 6; ++i)
    ask(session, {{"op", "edit"}, {"edit", "wider"}, {"font", 0}, {"codes", {0xE9}}});
  json state = ask(session, {{"op", "state"}}).reply;
  ASSERT_EQ(state["problems"].size(), 1u) << state["problems"].dump();
  EXPECT_EQ(state["problems"][0]["code"], 0xE9);
  EXPECT_EQ(state["problems"][0]["text"], "width 14; a rebuild needs widths 2 to 13");
  EXPECT_EQ(state["check"]["blockers"].size(), 1u);
  EXPECT_EQ(ask(session, {{"op", "rebuilt"}}).reply["ok"], false);
}

TEST(StudioSession, TheClipboardOutlivesTheDocument) {
  StudioSession session = openedSession();
  const int from = codeAt(session, 0, 0);
  ASSERT_TRUE(ask(session, {{"op", "copy"}, {"font", 0}, {"codes", {from}}}).reply["ok"]);
  // Taken before the next open, which replaces the document these glyphs are read from.
  const json copied = ask(session, {{"op", "glyphs"}, {"font", 0}}).reply["glyphs"][0];

  const std::vector<uint8_t> target = testkit::TargetFixture::typical().build();
  ASSERT_TRUE(ask(session, {{"op", "open"}, {"name", "OTHER.DAT"}}, target).reply["ok"]);
  // Another font and another position than the source, so a paste that went back to where the copy
  // came from would be noticed.
  const int onto = codeAt(session, 2, 1);
  json pasted = ask(session, {{"op", "paste"}, {"font", 2}, {"codes", {onto}}}).reply;
  ASSERT_TRUE(pasted["ok"]) << pasted.dump();
  json glyph = ask(session, {{"op", "glyphs"}, {"font", 2}}).reply["glyphs"][1];
  // The target glyph keeps its own code and takes only the picture.
  EXPECT_EQ(glyph["code"], onto);
  EXPECT_EQ(glyph["width"], copied["width"]);
  EXPECT_EQ(glyph["bits"], copied["bits"]);
}

TEST(StudioSession, GivesTheFilesTheToolWritesByTheirNames) {
  StudioSession session = openedSession();
  const int code = codeAt(session, 3, 0);
  // Without an edit, a rebuild that merely handed back the opened bytes would pass the comparison
  // below.
  ASSERT_TRUE(ask(session, {{"op", "edit"}, {"edit", "invert"}, {"font", 3}, {"codes", {code}}})
                  .reply["ok"]);

  Answer rebuilt = ask(session, {{"op", "rebuilt"}});
  ASSERT_TRUE(rebuilt.reply["ok"]) << rebuilt.reply.dump();
  EXPECT_EQ(rebuilt.reply["name"], "GAME.new");
  Answer dump = ask(session, {{"op", "dump"}});
  EXPECT_EQ(dump.reply["name"], "GAME.ppm");

  // The rebuilt file and the dump open as the document's store.
  for (const auto* answer : {&rebuilt, &dump}) {
    StudioSession reopened;
    ASSERT_TRUE(ask(reopened, {{"op", "open"}, {"name", answer->reply["name"]}}, answer->bytes)
                    .reply["ok"]);
    // Whole replies are compared for all four fonts, so damage to a font that was not edited shows
    // as well.
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(ask(reopened, {{"op", "glyphs"}, {"font", f}}).reply,
                ask(session, {{"op", "glyphs"}, {"font", f}}).reply);
    }
  }

  const std::pair<std::string, std::string> formats[] = {{"bdf", "font3.bdf"},
                                                         {"psf", "font3.psf"},
                                                         {"png", "font3.png"},
                                                         {"sheet", "font3.sheet.png"}};
  for (const auto& [format, name] : formats) {
    Answer file = ask(session, {{"op", "export"}, {"font", 3}, {"format", format}});
    ASSERT_TRUE(file.reply["ok"]) << format << file.reply.dump();
    EXPECT_EQ(file.reply["name"], name);
    EXPECT_FALSE(file.bytes.empty()) << format;
  }
}

TEST(StudioSession, ImportsAFileOnlyWhenAskedToApplyIt) {
  StudioSession session = openedSession();
  Answer bdf = ask(session, {{"op", "export"}, {"font", 0}, {"format", "bdf"}});
  ASSERT_TRUE(bdf.reply["ok"]);
  const json request = {{"op", "import"}, {"font", 1},      {"file", "font0.bdf"},
                        {"fit", true},    {"apply", false}, {"only", "all"}};
  Answer preview = ask(session, request, bdf.bytes);
  ASSERT_TRUE(preview.reply["ok"]) << preview.reply.dump();
  EXPECT_TRUE(preview.reply["fonts"].empty());
  ASSERT_FALSE(preview.reply["report"].empty());
  // rfind with position 0 can match only at the start, so this tests that the last report line
  // begins with "import: ".
  EXPECT_EQ(preview.reply["report"].back().get<std::string>().rfind("import: ", 0), 0u);
  EXPECT_TRUE(ask(session, {{"op", "state"}}).reply["history"]["steps"].empty());

  // Only "apply" differs from the preview, which is why the two reports must be equal.
  json applied = request;
  applied["apply"] = true;
  Answer done = ask(session, applied, bdf.bytes);
  ASSERT_TRUE(done.reply["ok"]) << done.reply.dump();
  EXPECT_EQ(done.reply["report"], preview.reply["report"]);
  EXPECT_EQ(ask(session, {{"op", "state"}}).reply["history"]["steps"],
            json::array({"Import font0.bdf onto font 1"}));

  // A refusal's remedy is worded as the page's control: here, a proportional font's PSF.
  json psf = ask(session, {{"op", "export"}, {"font", 0}, {"format", "psf"}}).reply;
  EXPECT_EQ(psf["ok"], false);
  const std::string psfError = psf["error"];
  EXPECT_NE(psfError.find("(PSF width"), std::string::npos) << psfError;

  // Copied from the preview request, which was accepted, so the map's name is the only thing left
  // to refuse.
  json badMap = request;
  badMap["map"] = "klingon";
  EXPECT_EQ(ask(session, badMap, bdf.bytes).reply["ok"], false);
}

TEST(StudioSession, RendersThePreviewInTheFourFontsAndKeepsTheDocumentAcrossASave) {
  StudioSession session = openedSession();
  // The three escaped bytes are the UTF-8 form of U+2603, which cp437 does not have; it is the one
  // character expected in "lacking".
  Answer preview = ask(session, {{"op", "render"}, {"text", "Ab\xE2\x98\x83"}, {"map", "cp437"}});
  ASSERT_TRUE(preview.reply["ok"]) << preview.reply.dump();
  const size_t width = preview.reply["width"];
  const size_t height = preview.reply["height"];
  ASSERT_EQ(preview.bytes.size(), width * height);
  EXPECT_NE(std::count(preview.bytes.begin(), preview.bytes.end(), 1), 0);  // ink
  EXPECT_NE(std::count(preview.bytes.begin(), preview.bytes.end(), 2), 0);  // labels
  EXPECT_EQ(preview.reply["lacking"], json::array({"U+2603"}));

  const int code = codeAt(session, 0, 0);
  // The edit and the copy give the save both a history step and a clipboard to carry.
  ask(session, {{"op", "edit"}, {"edit", "bold"}, {"font", 0}, {"codes", {code}}});
  ask(session, {{"op", "copy"}, {"font", 0}, {"codes", {code}}});
  Answer saved = ask(session, {{"op", "save"}});
  ASSERT_FALSE(saved.bytes.empty());

  // A restore takes the original file followed by the saved bytes, and "fileBytes" says where the
  // first ends.
  std::vector<uint8_t> both = testkit::TargetFixture::typical().build();
  const size_t fileBytes = both.size();
  both.insert(both.end(), saved.bytes.begin(), saved.bytes.end());
  StudioSession restored;
  ASSERT_TRUE(ask(restored, {{"op", "restore"}, {"fileBytes", fileBytes}}, both).reply["ok"]);
  EXPECT_EQ(ask(restored, {{"op", "state"}}).reply, ask(session, {{"op", "state"}}).reply);
  // Nothing was copied in this session, so the paste works only if the clipboard came back with
  // the save. It follows the comparison of states because it may change the document.
  EXPECT_TRUE(ask(restored, {{"op", "paste"}, {"font", 0}, {"codes", {code}}}).reply["ok"]);

  // Flips one bit in the last byte, which belongs to the saved part; the file in front of it is
  // untouched.
  both.back() ^= 1;
  EXPECT_EQ(ask(restored, {{"op", "restore"}, {"fileBytes", fileBytes}}, both).reply["ok"], false);
  EXPECT_EQ(ask(restored, {{"op", "restore"}, {"fileBytes", both.size() + 1}}, both).reply["ok"],
            false);
}

}  // namespace
}  // namespace studio_page
