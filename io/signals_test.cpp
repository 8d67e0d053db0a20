#include "io/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "io/replacing_file.h"
#include "io/test_directory.h"

namespace io {
namespace {

using Signals = TestDirectory;

// A signal while a temporary file exists removes it and ends the process with 255.
TEST_F(Signals, InterruptSignalRemovesTemporaryFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      endOnInterruptSignals();
      auto r = ReplacingFile::begin(fs_, path("final"));
      if (!r.ok() || !r->file().write(std::vector<uint8_t>(100, 1)).ok()) ::_exit(1);
      ::raise(sig);
      ::_exit(2);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(listDir(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace io
