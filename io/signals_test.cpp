#include "io/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "io/replacing_file.h"
#include "testkit/test_directory.h"

namespace io {
namespace {

using Signals = testkit::TestDirectory;

// Runs `body` in a child process and returns how it ended (waitpid's status).
template <class Body>
int inChild(Body body) {
  pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(2);  // not reached when the body ends the process itself
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return status;
}

// A signal while a named temporary file exists removes it and ends the process with the
// status asked for; an unnamed one never shows in the directory.
TEST_F(Signals, InterruptSignalRemovesTemporaryFile) {
  testkit::NamedTemporaryFileSystem named;
  FileSystem* const kinds[] = {&fs_, &named};
  for (FileSystem* files : kinds) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(sig);
      const int status = inChild([&] {
        endOnInterruptSignals(254);
        auto r = ReplacingFile::begin(*files, path("final"));
        if (!r.ok() || !r->file().write(std::vector<uint8_t>(100, 1)).ok()) ::_exit(1);
        ::raise(sig);
      });
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 254);
      EXPECT_EQ(listDir(), std::vector<std::string>{});
    }
  }
}

// Where the file system has unnamed files, a process killed outright (no handler runs)
// while it writes leaves nothing behind either; with named ones it would.
TEST_F(Signals, KilledWriterLeavesNothingWithUnnamedTemporaries) {
#ifdef O_TMPFILE
  const int probe = ::open(dir_.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) GTEST_SKIP() << "the file system of " << dir_ << " makes no unnamed files";
  ::close(probe);
  const int status = inChild([&] {
    auto r = ReplacingFile::begin(fs_, path("final"));
    if (!r.ok() || !r->file().write(std::vector<uint8_t>(100, 1)).ok()) ::_exit(1);
    ::raise(SIGKILL);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(listDir(), std::vector<std::string>{});
#else
  GTEST_SKIP() << "no O_TMPFILE on this system";
#endif
}

}  // namespace
}  // namespace io
