#include "tools/diff_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/test_block_writer.h"
#include "testkit/memory_file_system.h"
#include "tools/command_runner.h"
#include "tools/dump_command.h"
#include "tools/glyph_command.h"

namespace tools {
namespace {

using codec::testing::TargetFixture;
using testing::runCommand;

// T.DAT (the typical fixture), its dump T.ppm, E.DAT (T.DAT with glyph 0x61 of font 0
// removed), LOCKED.DAT (a copy that cannot be opened), SHORT.DAT (T.DAT cut inside its
// block), FILLED.DAT (a target larger than a dump whose 0xFF run reaches its end),
// SIGNED.ppm (T.ppm followed by the block's signature and nothing more) and JUNK (bytes
// that are neither kind of file).
struct Files {
  testkit::MemoryFileSystem fs;
  Files() {
    const std::vector<uint8_t> target = TargetFixture::typical().build();
    fs.put("T.DAT", target);
    EXPECT_EQ(runCommand(addDumpCommand, fs, {"dump", "T.DAT"}).status, 0);
    EXPECT_EQ(runCommand(addGlyphCommand, fs,
                         {"glyph", "T.DAT", "--font", "0", "--out", "E.DAT", "remove", "0x61"})
                  .status,
              0);
    fs.put("LOCKED.DAT", target);
    fs.setReadOnly("LOCKED.DAT", true);
    fs.put("SHORT.DAT", std::vector<uint8_t>(target.begin(), target.begin() + 1200));
    TargetFixture filled = TargetFixture::typical();
    filled.ffRun = 110000;
    filled.tailLength = 0;
    fs.put("FILLED.DAT", filled.build());
    std::vector<uint8_t> signed_ = fs.bytes("T.ppm");
    signed_.insert(signed_.end(), {'P', 'P', 'M', 0, 'V'});
    fs.put("SIGNED.ppm", signed_);
    fs.put("JUNK", {'j', 'u', 'n', 'k'});
  }
};

TEST(DiffCommand, StatusSaysSameDifferentOrUnreadable) {
  const std::string neither = "fontblock-tool: JUNK is neither a target file (";
  struct Case {
    std::string a, b;
    int expectedStatus;
    std::string expectedStart;  // of the output for 0 and 1, of the error for 2
  };
  const Case cases[] = {
      {"T.DAT", "T.DAT", 0, "A: T.DAT\nB: T.DAT\n"},
      {"T.DAT", "T.ppm", 0, "A: T.DAT\nB: T.ppm (dump file)\n"},
      {"T.ppm", "E.DAT", 1, "A: T.ppm (dump file)\nB: E.DAT\n"},
      {"MISSING", "T.DAT", 2,
       "fontblock-tool: MISSING is neither a target file (File doesn't exist:MISSING) nor a dump "
       "file (File error 2 (No such file or directory) at loadDump: open MISSING)\n"},
      {"T.DAT", "MISSING", 2, "fontblock-tool: MISSING is neither a target file"},
      {"LOCKED.DAT", "T.DAT", 2, "fontblock-tool: LOCKED.DAT is neither a target file"},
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
      EXPECT_EQ(run.err.rfind(c.expectedStart, 0), 0u) << run.err;
    } else {
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out.rfind(c.expectedStart, 0), 0u) << run.out;
    }
  }
  // What differs is listed: the glyph E.DAT lacks.
  const auto differ = runCommand(addDiffCommand, files.fs, {"diff", "T.DAT", "E.DAT"});
  EXPECT_NE(differ.out.find("\n  removed 0x0061 (width 5, height 8, heightCode 6)\n"),
            std::string::npos)
      << differ.out;
  // The read-only file is reported with the permission error of its opening.
  const auto locked = runCommand(addDiffCommand, files.fs, {"diff", "LOCKED.DAT", "T.DAT"});
  EXPECT_NE(locked.err.find("File error 13 (Permission denied) at loadDump: open LOCKED.DAT"),
            std::string::npos)
      << locked.err;
  // ... and, as a target, with that reason too, not as a file that does not exist.
  EXPECT_NE(locked.err.find("(Cannot open LOCKED.DAT: Permission denied)"), std::string::npos)
      << locked.err;
}

}  // namespace
}  // namespace tools
