/*
 * Runs `diff` over an in-memory set of files and checks exit status, standard output and standard
 * error together. Files builds that set partly with the dump and glyph commands themselves, so
 * these must work before a diff case means anything. The text output is then checked against the
 * JSON by rebuilding the whole text from the parsed object, which ties the two formats to each
 * other word for word. The last test checks that quiet runs keep the status and lose both streams.
 */
#include "tools/diff_command.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "tools/command_runner.h"
#include "tools/dump_command.h"
#include "tools/glyph_command.h"

namespace tools {
namespace {

using testing::runCommand;
using testkit::TargetFixture;

// T.DAT (the typical fixture), its dump T.ppm, E.DAT (T.DAT with glyph 0x61 of font 0
// removed), LOCKED.DAT (a copy that cannot be opened), SHORT.DAT (T.DAT cut inside its
// block), FILLED.DAT (a target larger than a dump whose 0xFF run reaches its end),
// SIGNED.ppm (T.ppm followed by the block's signature and nothing more) and JUNK (bytes
// that are neither kind of file).
struct Files {
  testkit::MemoryFileSystem fs;
  Files() {
    // The order matters: `dump` and `glyph` read T.DAT from fs, and SIGNED.ppm is later made from
    // the T.ppm that `dump` writes. The remove goes to E.DAT through --out, so T.DAT stays the
    // unchanged side of the comparisons.
    const std::vector<uint8_t> target = TargetFixture::typical().build();
    fs.put("T.DAT", target);
    EXPECT_EQ(runCommand(addDumpCommand, fs, {"dump", "T.DAT"}).status, 0);
    EXPECT_EQ(runCommand(addGlyphCommand, fs,
                         {"glyph", "T.DAT", "--font", "0", "--out", "E.DAT", "remove", "0x61"})
                  .status,
              0);
    fs.put("LOCKED.DAT", target);
    // In this file system a read-only file fails to open with "Permission denied", which is the
    // message the LOCKED.DAT case expects.
    fs.setReadOnly("LOCKED.DAT", true);
    fs.put("SHORT.DAT", std::vector<uint8_t>(target.begin(), target.begin() + 1200));
    TargetFixture filled = TargetFixture::typical();
    filled.ffRun = 110000;
    filled.tailLength = 0;
    fs.put("FILLED.DAT", filled.build());
    // Works on a copy of the dump's bytes, so T.ppm itself remains a plain dump for the other
    // cases.
    std::vector<uint8_t> signed_ = fs.bytes("T.ppm");
    signed_.insert(signed_.end(), {'P', 'P', 'M', 0, 'V'});
    fs.put("SIGNED.ppm", signed_);
    fs.put("JUNK", {'j', 'u', 'n', 'k'});
  }
};

TEST(DiffCommand, StatusSaysSameDifferentOrUnreadable) {
  // Stops at the opening parenthesis, so the cases check which file is named and leave the wording
  // after it open.
  const std::string neither = "fontblock-tool: JUNK is neither a target file (";
  struct Case {
    std::string a, b;
    int expectedStatus;
    std::string expectedStart;  // of the output for 0 and 1, of the error for 2
  };
  // Statuses 0 and 1 pair targets with dumps to show that the kind of file appears in the heading
  // but does not count as a difference. The failing files stand on either side, A or B, because
  // each side is opened in its own right.
  const Case cases[] = {
      {"T.DAT", "T.DAT", 0, "A: T.DAT\nB: T.DAT\n"},
      {"T.DAT", "T.ppm", 0, "A: T.DAT\nB: T.ppm (dump file)\n"},
      {"T.ppm", "E.DAT", 1, "A: T.ppm (dump file)\nB: E.DAT\n"},
      // A file that cannot be opened is named as every command names it.
      {"MISSING", "T.DAT", 2, "fontblock-tool: File doesn't exist:MISSING\n"},
      {"T.DAT", "MISSING", 2, "fontblock-tool: File doesn't exist:MISSING\n"},
      {"LOCKED.DAT", "T.DAT", 2, "fontblock-tool: Cannot open LOCKED.DAT: Permission denied\n"},
      // A file with the signature is a target: a broken one is reported, never read as
      // a dump.
      {"T.DAT", "SHORT.DAT", 2,
       "fontblock-tool: SHORT.DAT is a target file whose font block cannot be read: File error "
       "100 (Short read: the file ends before the bytes asked for) at "},
      {"FILLED.DAT", "T.DAT", 2,
       "fontblock-tool: FILLED.DAT is a target file whose font block cannot be read: "},
      {"T.ppm", "SIGNED.ppm", 2,
       "fontblock-tool: SIGNED.ppm is a target file whose font block cannot be read: File error "
       "100 (Short read: the file ends before the bytes asked for) at "},
      {"JUNK", "T.DAT", 2, neither},
      {"JUNK", "MISSING", 2, neither},  // the first file that fails is named
  };
  Files files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    const auto run = runCommand(addDiffCommand, files.fs, {"diff", c.a, c.b});
    EXPECT_EQ(run.status, c.expectedStatus);
    if (c.expectedStatus == 2) {
      EXPECT_EQ(run.out, "");
      // rfind with position 0 can match only at the very start, so a result of 0 means "starts
      // with" and anything else gives npos.
      EXPECT_EQ(run.err.rfind(c.expectedStart, 0), 0u) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out.rfind(c.expectedStart, 0), 0u) << run.out;
    }
  }
  // What differs is listed: the glyph E.DAT lacks.
  const auto differ = runCommand(addDiffCommand, files.fs, {"diff", "T.DAT", "E.DAT"});
  // The newlines at both ends make this match a whole line, not a part of a longer one.
  EXPECT_NE(differ.out.find("\n  removed 0x0061 (width 5, height 8, heightCode 6)\n"),
            std::string::npos)
      << differ.out;
}

// The diff text as `diff` prints it, made from what `diff --json` gives (for fonts with
// names of plain letters).
std::string textFromJson(const nlohmann::json& j) {
  // The dump mark depends on the JSON's own "dump" flag, not on the file name's ending.
  auto heading = [](const char* label, const nlohmann::json& file) {
    return std::string(label) + ": " + file["path"].get<std::string>() +
           (file["dump"].get<bool>() ? " (dump file)" : "") + "\n";
  };
  auto size = [](const nlohmann::json& g) {
    return "width " + std::to_string(g["width"].get<int>()) + ", height " +
           std::to_string(g["height"].get<int>()) + ", heightCode " +
           std::to_string(g["heightCode"].get<int>());
  };
  auto code = [](const nlohmann::json& g) {
    return fontstore::codeText(g["code"].get<uint16_t>());
  };
  std::string s = heading("A", j["a"]) + heading("B", j["b"]);
  // Set by any changed glyph in any font, because the legend for the pictures comes once, after
  // the last font.
  bool anyChanged = false;
  for (const auto& font : j["fonts"]) {
    const std::string nameA = "\"" + font["name"]["a"].get<std::string>() + "\"";
    const std::string nameB = "\"" + font["name"]["b"].get<std::string>() + "\"";
    s += "Font " + std::to_string(font["font"].get<int>()) + " " + nameA + ": ";
    // A font that is the same gets this single line; `continue` skips the counts and lists, which
    // belong to differing fonts.
    if (font["same"].get<bool>()) {
      s += "same, " + std::to_string(font["glyphCount"].get<int>()) + " glyphs\n";
      continue;
    }
    // The counts are taken from the lengths of the JSON lists, so a list that lost an entry would
    // make the text comparison fail.
    s += std::to_string(font["added"].size()) + " added, " +
         std::to_string(font["removed"].size()) + " removed, " +
         std::to_string(font["changed"].size()) + " changed\n";
    if (nameA != nameB) s += "  name " + nameA + " -> " + nameB + "\n";
    // Removed glyphs come before added ones and changed ones last. This order has to match the
    // text, since the result is compared as one string.
    for (const auto& g : font["removed"]) s += "  removed " + code(g) + " (" + size(g) + ")\n";
    for (const auto& g : font["added"]) s += "  added   " + code(g) + " (" + size(g) + ")\n";
    for (const auto& c : font["changed"]) {
      anyChanged = true;
      std::string parts;
      // The first part follows the colon after a space, later ones after a comma: width 5 -> 6 and
      // then 3 pixels give ": width 5 -> 6, 3 pixels".
      auto part = [&parts](const std::string& p) { parts += (parts.empty() ? " " : ", ") + p; };
      for (const char* key : {"width", "heightCode"}) {
        if (c["a"][key] != c["b"][key]) {
          part(std::string(key) + " " + std::to_string(c["a"][key].get<int>()) + " -> " +
               std::to_string(c["b"][key].get<int>()));
        }
      }
      // A glyph can change with no pixel changed, as when only its heightCode differs; the pixel
      // part is then left out entirely.
      const int pixels = c["pixelsChanged"].get<int>();
      if (pixels > 0) part(std::to_string(pixels) + (pixels == 1 ? " pixel" : " pixels"));
      s += "  changed " + code(c) + ":" + parts + "\n";
      for (const auto& row : c["picture"]) s += "      " + row.get<std::string>() + "\n";
    }
    if (font["reordered"].get<bool>()) s += "  the glyphs they share stand in another order\n";
  }
  if (anyChanged)
    s += "In the pictures: # set in both, - set only in A, + set only in B, . in neither.\n";
  if (j["trailerDiffers"].get<bool>()) s += "RunTableTrailer differs\n";
  s += j["equal"].get<bool>() ? "The font stores are the same.\n" : "The font stores differ.\n";
  return s;
}

TEST(DiffCommand, JsonGivesTheFactsOfTheText) {
  Files files;
  // Each file differs from T.DAT in one way the text reports.
  auto put = [&files](const std::string& name, void (*change)(TargetFixture&)) {
    // Each file starts from a fresh fixture, so the changes never add up from one file to the
    // next. `change` is a plain function pointer, which is why the lambdas below capture nothing.
    TargetFixture fx = TargetFixture::typical();
    change(fx);
    files.fs.put(name, fx.build());
  };
  put("WIDER.DAT", [](TargetFixture& fx) { fx.fonts[0].runs[1].width = 6; });
  // Only the height code moves, from 170 to 169, and no pixel does, so the line expected below
  // ends right after the codes.
  put("TALLER.DAT", [](TargetFixture& fx) { fx.fonts[1].runs[1].heightCode = 169; });
  // Two differences in one file: font 2 gets another name, and font 3's run now starts at 0x22
  // instead of 0x21, which reads as one glyph removed and one added.
  put("RENAMED.DAT", [](TargetFixture& fx) {
    fx.fonts[2].name = "Other";
    fx.fonts[3].runs[0].firstCode = 0x22;
  });
  // Swapping whole runs keeps the same glyphs under the same codes, so only the order line can
  // report it.
  put("ORDER.DAT", [](TargetFixture& fx) { std::swap(fx.fonts[0].runs[0], fx.fonts[0].runs[2]); });
  // Flips one bit of one trailer byte and leaves the fonts alone, which must still make the stores
  // differ.
  put("TRAILER.DAT", [](TargetFixture& fx) { fx.trailer[3] ^= 1; });
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"T.DAT", "T.DAT"},       {"T.DAT", "T.ppm"},       {"T.DAT", "E.DAT"},
      {"E.DAT", "T.ppm"},       {"T.DAT", "WIDER.DAT"},   {"WIDER.DAT", "T.DAT"},
      {"T.DAT", "TALLER.DAT"},  {"T.DAT", "RENAMED.DAT"}, {"T.DAT", "ORDER.DAT"},
      {"T.DAT", "TRAILER.DAT"},
  };
  // Collects the text of every pair. The loop at the end searches it, so that a kind of line no
  // pair produces fails the test instead of going unchecked.
  std::string allTexts;
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(a + " " + b);
    const auto text = runCommand(addDiffCommand, files.fs, {"diff", a, b});
    allTexts += text.out;
    const auto json = runCommand(addDiffCommand, files.fs, {"diff", "--json", a, b});
    EXPECT_EQ(json.status, text.status);
    EXPECT_EQ(json.err, "");
    const auto parsed = nlohmann::json::parse(json.out);
    // Compares the full strings, so order, spacing and plurals must agree as well as the facts.
    EXPECT_EQ(textFromJson(parsed), text.out);
    EXPECT_EQ(parsed["equal"].get<bool>(), text.status == 0);
  }
  // The files give every kind of line.
  for (const char* line :
       {"  changed 0x0061: width 5 -> 6, ", "  changed 0xFFFE: heightCode 170 -> 169\n",
        "  name \"Gamma           \" -> \"Other           \"\n", "  removed 0x0021 ",
        "  added   0x0022 ", "  the glyphs they share stand in another order\n",
        "RunTableTrailer differs\n", "Font 1 \"Beta            \": same, 8 glyphs\n"}) {
    EXPECT_NE(allTexts.find(line), std::string::npos) << line;
  }
}

TEST(DiffCommand, QuietGivesTheStatusAlone) {
  struct Case {
    std::vector<std::string> args;
    int expectedStatus;
  };
  // The option is tried in its long and short forms and also between the two file names. The
  // status 2 cases show that even the failure line is dropped.
  const Case cases[] = {
      {{"diff", "--quiet", "T.DAT", "T.ppm"}, 0},
      {{"diff", "-q", "T.DAT", "E.DAT"}, 1},
      {{"diff", "T.DAT", "--quiet", "MISSING"}, 2},
      {{"diff", "--quiet", "JUNK", "T.DAT"}, 2},
  };
  Files files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args[3]);
    const auto run = runCommand(addDiffCommand, files.fs, c.args);
    EXPECT_EQ(run.status, c.expectedStatus);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace tools
