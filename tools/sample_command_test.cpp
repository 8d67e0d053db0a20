#include "tools/sample_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "sample/sample_file.h"
#include "sample/sample_fonts.h"
#include "testkit/memory_file_system.h"
#include "tools/command_runner.h"

namespace tools {
namespace {

using testing::runCommand;

TEST(SampleCommand, WritesTheSampleAndReplacesAFileOnlyWithForce) {
  const std::vector<uint8_t> sampleBytes = *sample::makeSampleTarget(sample::makeSampleFonts());
  const std::vector<uint8_t> previous = {'m', 'i', 'n', 'e'};
  struct Case {
    const char* name;
    bool exists;
    std::vector<std::string> args;
    int expectedStatus;
    std::string expectedErr;
    bool expectSample;  // OUT holds the sample afterwards; else what it held before
  };
  const Case cases[] = {
      {"new file", false, {"sample", "S.DAT"}, 0, "", true},
      {"new file with --force", false, {"sample", "--force", "S.DAT"}, 0, "", true},
      {"existing file",
       true,
       {"sample", "S.DAT"},
       1,
       "fontblock-tool: S.DAT exists; nothing written (--force replaces it)\n",
       false},
      {"existing file by another name",
       true,
       {"sample", "./dir/../S.DAT"},
       1,
       "fontblock-tool: ./dir/../S.DAT exists; nothing written (--force replaces it)\n",
       false},
      {"existing file with --force", true, {"sample", "S.DAT", "--force"}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::MemoryFileSystem fs;
    if (c.exists) fs.put("S.DAT", previous);
    const auto run = runCommand(addSampleCommand, fs, c.args);
    EXPECT_EQ(run.status, c.expectedStatus);
    EXPECT_EQ(run.err, c.expectedErr);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(fs.bytes("S.DAT"), c.expectSample ? sampleBytes : previous);
    EXPECT_EQ(fs.names(), std::vector<std::string>{"S.DAT"});
  }
}

TEST(SampleCommand, AFailedWriteKeepsThePreviousFile) {
  // Each step of the replacing write: create the temporary file, write, flush, close,
  // rename. Whichever fails, S.DAT stays as it was and no temporary file is left.
  const std::vector<uint8_t> previous = {'o', 'l', 'd'};
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    testkit::MemoryFileSystem fs;
    fs.put("S.DAT", previous);
    // The command first asks whether S.DAT exists, which is no operation of the file
    // system's; its operations are then counted from 1.
    fs.failOperation(fs.operationCount() + step, EIO);
    const auto run = runCommand(addSampleCommand, fs, {"sample", "--force", "S.DAT"});
    EXPECT_EQ(run.status, EIO) << run.err;
    EXPECT_EQ(run.err.rfind("fontblock-tool: File error 5 (Input/output error) at sample", 0), 0u)
        << run.err;
    EXPECT_EQ(fs.bytes("S.DAT"), previous);
    EXPECT_EQ(fs.names(), std::vector<std::string>{"S.DAT"});
  }
}

}  // namespace
}  // namespace tools
