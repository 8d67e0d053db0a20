#include "tools/info_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "codec/block_format.h"
#include "dumpfile/dump_file.h"
#include "storefile/open_store.h"
#include "testkit/memory_file_system.h"
#include "testkit/target_fixture.h"
#include "tools/command_runner.h"

namespace tools {
namespace {

using testing::runCommand;
using testkit::TargetFixture;

// The line of `text` that starts with `label`; empty if none.
std::string line(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    // With position 0, rfind can match only at the start of the line, so this is a prefix test.
    // The first such line wins.
    if (l.rfind(label, 0) == 0) return l;
  }
  return "";
}

// Pads to eight uppercase digits, so 255 gives 0x000000FF; these ten characters and the terminator
// fit in buf.
std::string hex32(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

TEST(InfoCommand, SummarisesPositionsAndFonts) {
  testkit::MemoryFileSystem fs;
  const TargetFixture fx = TargetFixture::typical();
  fs.put("T.DAT", fx.build());
  const auto run = runCommand(addInfoCommand, fs, {"info", "T.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(line(run.out, "Target file:"), "Target file:   T.DAT");
  EXPECT_EQ(line(run.out, "Block start:"), "Block start:   " + std::to_string(fx.blockStart()));
  EXPECT_EQ(line(run.out, "Chain end:"), "Chain end:     " + std::to_string(fx.chainEnd()));
  EXPECT_EQ(line(run.out, "Tail start:"), "Tail start:    " + std::to_string(fx.tailStart()));
  EXPECT_EQ(line(run.out, "Block length:"),
            "Block length:  " + std::to_string(fx.blockLength()) + " bytes");
  // The fixture's fonts: names padded to 16, glyphs and runs as written, the widths and
  // heights its runs give, the bytes they take: font 0 three runs (24), 26 x 13 rows of
  // width 7 first in their section (43 groups, 301), 3 x 8 of width 5 (15), 10 x 13 of
  // width 13 (17 groups, 221); font 1 two runs (16), width 3 alone with 5 x 6 rows (4
  // groups, 12), width 8 alone with 3 x 13 rows (5 groups, 40); font 3 one run (8) and
  // one 6-row group of width 12 (12). Sections 5, 7 (343 bytes) and 13 (221) take 1, 1
  // and 3 filler bytes.
  EXPECT_EQ(line(run.out, "Font 0"),
            "Font 0 \"Alpha           \": 39 glyphs in 3 runs; widths 5, 7, 13; heights 8, 13; "
            "561 bytes in the block");
  EXPECT_EQ(line(run.out, "Font 1"),
            "Font 1 \"Beta            \": 8 glyphs in 2 runs; widths 3, 8; heights 6, 13; "
            "68 bytes in the block");
  EXPECT_EQ(line(run.out, "Font 3"),
            "Font 3 \"Delta           \": 1 glyphs in 1 runs; widths 12; heights 6; "
            "20 bytes in the block");
  EXPECT_EQ(line(run.out, "Fixed parts:"),
            "Fixed parts:   1452 bytes (head, run table trailer, width records, footer), 5 bytes "
            "of section filler");
  EXPECT_EQ(line(run.out, "Rebuilt block:"), "");  // the fixture packs as the encoder does
}

// The fonts' bytes, the fixed parts and the filler add up to the block's length as the
// fixture wrote it, and a block packed otherwise says what a rebuild makes of it.
TEST(InfoCommand, BlockBytesAddUpToTheBlockLength) {
  struct Case {
    const char* name;
    std::function<void(TargetFixture&)> fixture;
    int64_t extraBytes;  // the written block's bytes beyond what the encoder packs
  };
  const Case cases[] = {
      {"typical", [](TargetFixture&) {}, 0},
      {"a filler byte",
       [](TargetFixture& fx) {
         fx.fonts[3].runs = {{0x21, 1, 3, 6}, {0x40, 3, 2, 197}};
       },
       0},
      {"a run placed after a gap",
       [](TargetFixture& fx) {
         fx.fonts[3].runs = {{0x21, 1, 12, 197, 16}};
       },
       24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetFixture fx = TargetFixture::typical();
    c.fixture(fx);
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", fx.build());
    const auto run = runCommand(addInfoCommand, fs, {"info", "--json", "T.DAT"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    int64_t sum = j["fixedBytes"].get<int64_t>() + j["fillerBytes"].get<int64_t>();
    for (const auto& font : j["fonts"]) sum += font["blockBytes"].get<int64_t>();
    EXPECT_EQ(sum, j["rebuiltLength"].get<int64_t>());
    EXPECT_EQ(sum + c.extraBytes, static_cast<int64_t>(fx.blockLength()));
  }
}

// A dump file, named as TARGET or with --dump, has a summary of its store too.
TEST(InfoCommand, SummarisesADumpFile) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", TargetFixture::typical().build());
  auto store = storefile::openStore(fs, "T.DAT");
  ASSERT_TRUE(store.ok()) << store.status().report();
  ASSERT_TRUE(dumpfile::writeDumpFile(fs, "T.ppm", store->fonts, store->trailer).ok());

  const auto named = runCommand(addInfoCommand, fs, {"info", "T.ppm"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(line(named.out, "Dump file:"), "Dump file:     T.ppm");
  EXPECT_EQ(line(named.out, "Font 0"),
            "Font 0 \"Alpha           \": 39 glyphs; widths 5, 7, 13; heights 8, 13");
  EXPECT_EQ(line(named.out, "Block start:"), "");
  const auto flagged = runCommand(addInfoCommand, fs, {"info", "--dump", "T.ppm"});
  EXPECT_EQ(flagged.status, 0) << flagged.err;
  EXPECT_EQ(flagged.out, named.out);

  // As JSON, the dump's store either way.
  const auto json = runCommand(addInfoCommand, fs, {"info", "--json", "T.ppm"});
  const auto flaggedJson = runCommand(addInfoCommand, fs, {"info", "--json", "--dump", "T.ppm"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, flaggedJson.out);
  EXPECT_EQ(nlohmann::json::parse(json.out)["fonts"][0]["glyphs"].size(), 39u);
}

TEST(InfoCommand, ComparesTheStoredChecksumWithTheBlocksBytes) {
  const TargetFixture fx = TargetFixture::typical();
  const std::vector<uint8_t> original = fx.build();
  const size_t checksumAt = fx.blockStart() + codec::kChecksumOffset;
  const uint32_t stored = testkit::getBe32(original, checksumAt);
  // A footer byte, summed by the checksum (a sum of big-endian words) and ignored by the
  // loader. Flipping bit 4 of it moves the sum by 0x10 at the byte's place in its word.
  const size_t footerByte = fx.blockStart() + fx.blockLength() - 7;
  const uint32_t footerStep = 0x10u << (8 * (3 - (footerByte - fx.blockStart()) % 4));
  const uint32_t footerSum =
      (original[footerByte] & 0x10) ? stored - footerStep : stored + footerStep;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    uint32_t expectedStored;
    uint32_t expectedComputed;
    const char* expectedVerdict;
  };
  const Case cases[] = {
      {"unchanged", [](std::vector<uint8_t>&) {}, stored, stored, "match"},
      {"stored checksum changed", [&](std::vector<uint8_t>& f) { f[checksumAt + 3] ^= 1; },
       stored ^ 1, stored, "MISMATCH"},
      {"summed byte changed", [&](std::vector<uint8_t>& f) { f[footerByte] ^= 0x10; }, stored,
       footerSum, "MISMATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs;
    std::vector<uint8_t> file = original;
    c.change(file);
    fs.put("T.DAT", file);
    const auto run = runCommand(addInfoCommand, fs, {"info", "T.DAT"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(line(run.out, "Checksum:"), "Checksum:      stored " + hex32(c.expectedStored) +
                                              ", computed " + hex32(c.expectedComputed) + " (" +
                                              c.expectedVerdict + ")");
  }
}

TEST(InfoCommand, RoomToGrowIsTheFillerUpToTheCopiedTail) {
  // The rebuild copies the tail from 16 bytes before its start, rounded up to 16 from
  // the block's start; the room is the 0xFF run from chainEnd up to there. A run of 400
  // ends on such a boundary in this fixture, so other lengths round up to the next.
  struct Case {
    const char* name;
    size_t ffRun;
    std::vector<size_t> headerGaps;
    int expectedRoom;
  };
  // Runs of 401 and 415 both give 416, the next multiple of 16 after 400. The room can thus be
  // larger than the run the case asks for.
  const Case cases[] = {
      {"filler ends on a boundary", 400, {40}, 400},
      {"one byte past a boundary", 401, {40}, 416},
      {"one byte short of the next", 415, {40}, 416},
      {"no filler after the last header", 0, {40}, 0},
      {"two headers behind the block", 400, {40, 16}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetFixture fx = TargetFixture::typical();
    // Both fields are set before build, and chainEnd is later asked of the same fixture, so the
    // bytes and the positions describe one layout.
    fx.ffRun = c.ffRun;
    fx.headerGaps = c.headerGaps;
    const std::vector<uint8_t> file = fx.build();
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", file);
    const auto run = runCommand(addInfoCommand, fs, {"info", "T.DAT"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(line(run.out, "Room to grow:"),
              "Room to grow:  " + std::to_string(c.expectedRoom) + " bytes of 0xFF filler");
    // Checks the promise behind the number: each byte counted as room must be filler in the file
    // itself, including those past the run that was asked for. With a room of 0 the loop does
    // nothing.
    for (int i = 0; i < c.expectedRoom; ++i) {
      ASSERT_EQ(file[fx.chainEnd() + static_cast<size_t>(i)], 0xFF)
          << "byte " << i << " of the room";
    }
  }
}

// Where the 16 bytes the rebuild copies before the tail begin before the chain's end
// (here the last header's byte 16 is the tail's first byte, 12 bytes before the 16-byte
// boundary), there is no room; the text says why, the JSON gives the number.
TEST(InfoCommand, NoRoomToGrowSaysWhy) {
  TargetFixture fx = TargetFixture::typical();
  fx.headerGaps = {(28 - fx.blockLength() % 16) % 16 + 16};
  std::vector<uint8_t> file = fx.build();
  file[fx.chainEnd()] = 0;
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", file);
  const auto run = runCommand(addInfoCommand, fs, {"info", "T.DAT"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(line(run.out, "Room to grow:"),
            "Room to grow:  none; the 16 bytes kept before the tail begin 12 bytes before the "
            "header chain ends, so a rebuilt block must be at least 12 bytes shorter than the "
            "old one");
  const auto json = runCommand(addInfoCommand, fs, {"info", "--json", "T.DAT"});
  EXPECT_EQ(nlohmann::json::parse(json.out)["roomToGrow"], -12);
}

TEST(InfoCommand, RefusesABlockLengthItCannotRead) {
  // The length is the field plus 1044, in 16 bits; a block holds at least its fixed part.
  struct Case {
    const char* name;
    uint16_t lengthField;
    int expectedStatus;
    const char* expectedError;  // part of the message; none for a summary
  };
  const uint16_t fixedPart = codec::kFixedBlockSize - codec::kLengthFieldBase;
  const Case cases[] = {
      {"no bytes past the checksum", 0, 1, "gives its length as 1044 bytes"},
      {"one byte short of the fixed part", static_cast<uint16_t>(fixedPart - 1), 1,
       "less than a block's fixed part"},
      {"wraps round to less than the field's base", 0xFFFF, 1, "gives its length as 1043 bytes"},
      {"past the end of the file", 0xF000, io::kShortRead,
       "File error 100 (Short read: the file ends before the bytes asked for) at readBlockInfo"},
      {"just the fixed part", fixedPart, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetFixture fx = TargetFixture::typical();
    std::vector<uint8_t> file = fx.build();
    testkit::putBe16(file, fx.blockStart() + codec::kLengthFieldOffset, c.lengthField);
    testkit::MemoryFileSystem fs;
    fs.put("T.DAT", file);
    const auto run = runCommand(addInfoCommand, fs, {"info", "T.DAT"});
    EXPECT_EQ(run.status, c.expectedStatus) << run.err;
    if (c.expectedError) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("fontblock-tool: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.expectedError), std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.out.find("Block length:  " + std::to_string(codec::kFixedBlockSize) + " bytes"),
                std::string::npos)
          << run.out;
    }
    // The store itself does not depend on the field: the JSON is given all the same.
    const auto json = runCommand(addInfoCommand, fs, {"info", "--json", "T.DAT"});
    EXPECT_EQ(json.status, 0) << json.err;
  }
}

// The summary text as `info` prints it, made from what `info --json` gives.
std::string textFromJson(const nlohmann::json& j) {
  auto join = [](const nlohmann::json& values) {
    std::string s;
    for (const auto& v : values) s += (s.empty() ? "" : ", ") + std::to_string(v.get<int>());
    return s.empty() ? "-" : s;
  };
  const auto& checksum = j["checksum"];
  std::string s = "Target file:   " + j["target"].get<std::string>() + "\n";
  s += "Block start:   " + std::to_string(j["blockStart"].get<int64_t>()) + "\n";
  s += "Chain end:     " + std::to_string(j["chainEnd"].get<int64_t>()) + "\n";
  s += "Tail start:    " + std::to_string(j["tailStart"].get<int64_t>()) + "\n";
  s += "Block length:  " + std::to_string(j["blockLength"].get<int>()) + " bytes\n";
  s += "Checksum:      stored " + hex32(checksum["stored"].get<uint32_t>()) + ", computed " +
       hex32(checksum["computed"].get<uint32_t>()) +
       (checksum["match"].get<bool>() ? " (match)\n" : " (MISMATCH)\n");
  s += "Room to grow:  " + std::to_string(j["roomToGrow"].get<int64_t>()) +
       " bytes of 0xFF filler\n";
  for (size_t f = 0; f < j["fonts"].size(); ++f) {
    const auto& font = j["fonts"][f];
    s += "Font " + std::to_string(f) + " \"" + font["name"].get<std::string>() +
         "\": " + std::to_string(font["glyphCount"].get<int>()) + " glyphs in " +
         std::to_string(font["runs"].get<int>()) + " runs; widths " + join(font["widths"]) +
         "; heights " + join(font["heights"]) + "; " +
         std::to_string(font["blockBytes"].get<int64_t>()) + " bytes in the block\n";
    EXPECT_EQ(font["glyphs"].size(), font["glyphCount"].get<size_t>());
  }
  s += "Fixed parts:   " + std::to_string(j["fixedBytes"].get<int64_t>()) +
       " bytes (head, run table trailer, width records, footer), " +
       std::to_string(j["fillerBytes"].get<int64_t>()) + " bytes of section filler\n";
  if (j["rebuiltLength"] != j["blockLength"])
    s += "Rebuilt block: " + std::to_string(j["rebuiltLength"].get<int64_t>()) + " bytes\n";
  return s;
}

// The comparison covers the whole text, so a line added to the summary needs its counterpart in
// textFromJson and a value in the JSON.
TEST(InfoCommand, JsonSaysWhatTheTextSays) {
  struct Case {
    const char* name;
    std::function<void(TargetFixture&)> fixture;
    std::function<void(const TargetFixture&, std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"typical", [](TargetFixture&) {}, [](const TargetFixture&, std::vector<uint8_t>&) {}},
      {"checksum mismatch", [](TargetFixture&) {},
       [](const TargetFixture& fx, std::vector<uint8_t>& f) {
         // Flips the top bit of the stored big-endian checksum, which leaves the block readable
         // and changes the verdict.
         f[fx.blockStart() + codec::kChecksumOffset] ^= 0x80;
       }},
      {"more room, two headers, a Latin-1 name",
       [](TargetFixture& fx) {
         fx.ffRun = 1000;
         fx.headerGaps = {40, 16};
         // A lone 0xE9 byte is a Latin-1 letter but not valid UTF-8, which JSON text needs. The
         // case checks that both outputs give the name in the same form.
         fx.fonts[2].name = "Gr\xE9";
       },
       [](const TargetFixture&, std::vector<uint8_t>&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetFixture fx = TargetFixture::typical();
    // The fixture is changed before the build and the bytes after it, as the second change needs
    // the positions of the finished layout.
    c.fixture(fx);
    std::vector<uint8_t> file = fx.build();
    c.change(fx, file);
    testkit::MemoryFileSystem fs;
    fs.put("dir/T.DAT", file);
    const auto text = runCommand(addInfoCommand, fs, {"info", "dir/T.DAT"});
    const auto json = runCommand(addInfoCommand, fs, {"info", "--json", "dir/T.DAT"});
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(textFromJson(parsed), text.out);
    // Text and JSON could agree on a wrong length, so this value is also compared with the
    // fixture's own.
    EXPECT_EQ(parsed["blockLength"], fx.blockLength());
  }
}

TEST(InfoCommand, JsonOfABlockWhoseLengthCannotBeReadSaysWhy) {
  const TargetFixture fx = TargetFixture::typical();
  std::vector<uint8_t> file = fx.build();
  testkit::putBe16(file, fx.blockStart() + codec::kLengthFieldOffset, 0xF000);
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", file);
  const auto text = runCommand(addInfoCommand, fs, {"info", "T.DAT"});
  const auto json = runCommand(addInfoCommand, fs, {"info", "--json", "T.DAT"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto parsed = nlohmann::json::parse(json.out);
  // The text's failure, in the same words.
  EXPECT_EQ("fontblock-tool: " + parsed["blockError"].get<std::string>() + "\n", text.err);
  EXPECT_FALSE(parsed.contains("blockLength"));
  EXPECT_FALSE(parsed.contains("checksum"));
  EXPECT_EQ(parsed["roomToGrow"], fx.tailStart() - 16 - fx.chainEnd());
  for (const auto& font : parsed["fonts"]) EXPECT_FALSE(font.contains("runs"));
  EXPECT_EQ(parsed["fonts"][0]["glyphCount"], 39);
}

TEST(InfoCommand, NeedsExactlyOneOfTargetAndDump) {
  testkit::MemoryFileSystem fs;
  fs.put("T.DAT", TargetFixture::typical().build());
  struct Case {
    std::vector<std::string> args;
    int expectedStatus;
    const char* expectedError;
  };
  // T.DAT exists and T.ppm does not, yet giving both yields the usage message: the arguments are
  // checked before a file is opened. A missing target and a missing dump give different statuses,
  // 1 and 2.
  const Case cases[] = {
      {{"info"}, 2, "fontblock-tool: info needs a TARGET or --dump DUMPFILE\n"},
      {{"info", "--json"}, 2, "fontblock-tool: info needs a TARGET or --dump DUMPFILE\n"},
      {{"info", "T.DAT", "--dump", "T.ppm"},
       2,
       "fontblock-tool: info needs a TARGET or --dump DUMPFILE\n"},
      {{"info", "MISSING.DAT"}, 1, "fontblock-tool: File doesn't exist:MISSING.DAT\n"},
      {{"info", "--dump", "MISSING.ppm"},
       2,
       "fontblock-tool: File error 2 (No such file or directory) at loadDump: open "
       "MISSING.ppm\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
    const auto run = runCommand(addInfoCommand, fs, c.args);
    EXPECT_EQ(run.status, c.expectedStatus);
    // The whole message is compared, not a part of it, so a second error line would fail the case.
    EXPECT_EQ(run.err, c.expectedError);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace tools
