#include "io/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "testkit/test_directory.h"

namespace io {
namespace {

using ReplacingFiles = testkit::TestDirectory;

// Whether the file system under `dir` makes unnamed files (O_TMPFILE).
bool unnamedFilesIn(const std::filesystem::path& dir) {
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#else
  (void)dir;
  return false;
#endif
}

void putFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The two kinds of temporary: unnamed (O_TMPFILE, where the file system has it) and
// named. Each writes, is read back by its name, and replaces the old file only when
// committed, in one step, keeping its permission bits; an abandoned one leaves nothing.
TEST_F(ReplacingFiles, TemporaryFileReplacesOnlyWhenCommitted) {
  testkit::NamedTemporaryFileSystem named;
  struct Case {
    const char* name;
    FileSystem* files;
    bool unnamed;
  } cases[] = {
      {"unnamed where possible", &fs_, unnamedFilesIn(dir_)},
      {"named", &named, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putFile(path("out"), {1, 2, 3});
    ASSERT_EQ(::chmod(path("out").c_str(), 0640), 0);

    // Abandoned (here by the destructor): the old file stays, nothing else is left.
    {
      auto r = ReplacingFile::begin(*c.files, path("out"));
      ASSERT_TRUE(r.ok()) << r.status().report();
      if (c.unnamed) {
        EXPECT_EQ(r->temporaryName().rfind("/proc/self/fd/", 0), 0u) << r->temporaryName();
      } else {
        EXPECT_EQ(r->temporaryName().rfind(path("out") + ".~fb", 0), 0u) << r->temporaryName();
      }
      ASSERT_TRUE(r->file().write(std::vector<uint8_t>(10, 9)).ok());
      EXPECT_EQ(listDir().size(), c.unnamed ? 1u : 2u);
    }
    EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
    EXPECT_EQ(std::filesystem::file_size(path("out")), 3u);

    // Committed: the new bytes under the old name, with the old permission bits; a
    // handle open on the old file still reads the old bytes (replaced, not rewritten).
    auto old = fs_.openExisting(path("out"));
    ASSERT_TRUE(old.ok());
    auto r = ReplacingFile::begin(*c.files, path("out"));
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r->file().write(std::vector<uint8_t>(10, 9)).ok());
    ASSERT_TRUE(r->finish().ok());
    auto back = c.files->openExisting(r->temporaryName());
    ASSERT_TRUE(back.ok()) << back.status().report();
    std::vector<uint8_t> read(10);
    ASSERT_TRUE((*back)->read(read).ok());
    EXPECT_EQ(read, std::vector<uint8_t>(10, 9));
    ASSERT_TRUE((*back)->close().ok());
    ASSERT_TRUE(r->commit().ok());
    EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
    EXPECT_EQ(fileBytes(path("out")), std::vector<uint8_t>(10, 9));
    struct stat st;
    ASSERT_EQ(::stat(path("out").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::vector<uint8_t> three(3);
    ASSERT_TRUE((*old)->read(three).ok());
    EXPECT_EQ(three, (std::vector<uint8_t>{1, 2, 3}));

    // Committed with no file of that name yet.
    ASSERT_TRUE(fs_.remove(path("out")).ok());
    auto fresh = ReplacingFile::begin(*c.files, path("out"));
    ASSERT_TRUE(fresh.ok());
    ASSERT_TRUE(fresh->file().write(std::vector<uint8_t>{4}).ok());
    ASSERT_TRUE(fresh->finish().ok());
    ASSERT_TRUE(fresh->commit().ok());
    EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
    EXPECT_EQ(fileBytes(path("out")), std::vector<uint8_t>{4});
    ASSERT_TRUE(fs_.remove(path("out")).ok());
  }
  EXPECT_EQ(fs_.remove(path("out")).code(), ENOENT);
  EXPECT_EQ(fs_.rename(path("none"), path("out")).code(), ENOENT);
}

// A final name as long as a name may be: the temporary's own name stays within the
// limit, and the file is written and replaces an old one of that name.
TEST_F(ReplacingFiles, LongFinalNamesKeepShortTemporaries) {
  testkit::NamedTemporaryFileSystem named;
  FileSystem* const kinds[] = {&fs_, &named};
  for (const std::string& base : {std::string(244, 'b') + ".new", std::string(255, 'c'),
                                  std::string(250, 'd') + "\xC3\xA9\xC3\xA9"}) {
    for (FileSystem* files : kinds) {
      SCOPED_TRACE(base.size());
      const std::string final = path(base.c_str());
      for (bool existing : {false, true}) {
        if (existing) putFile(final, {1});
        auto r = ReplacingFile::begin(*files, final);
        ASSERT_TRUE(r.ok()) << r.status().report();
        const std::string temporary = std::filesystem::path(r->temporaryName()).filename();
        EXPECT_LE(temporary.size(), 255u);
        const size_t suffix = temporary.rfind(".~fb");
        if (suffix != std::string::npos && suffix < base.size()) {
          // Cut, but never inside a UTF-8 character.
          EXPECT_EQ(temporary.substr(0, suffix), base.substr(0, suffix));
          EXPECT_NE(static_cast<unsigned char>(temporary[suffix - 1]) & 0xC0, 0xC0u);
        }
        ASSERT_TRUE(r->file().write(std::vector<uint8_t>{7, 7}).ok());
        ASSERT_TRUE(r->finish().ok());
        ASSERT_TRUE(r->commit().ok()) << (existing ? "over an old file" : "new");
        EXPECT_EQ(listDir(), std::vector<std::string>{base});
        EXPECT_EQ(fileBytes(final), (std::vector<uint8_t>{7, 7}));
      }
      ASSERT_TRUE(fs_.remove(final).ok());
    }
  }
}

// A final name that is a directory cannot be replaced: the commit fails with the
// system's code, naming the temporary file by its name or, where it has none, by the
// file it is for; nothing is left behind, and once the name is free the next try works.
TEST_F(ReplacingFiles, CommitOverDirectoryFailsAndLeavesNothing) {
  testkit::NamedTemporaryFileSystem named;
  FileSystem* const kinds[] = {&fs_, &named};
  for (FileSystem* files : kinds) {
    std::filesystem::create_directory(path("out"));
    auto r = ReplacingFile::begin(*files, path("out"));
    ASSERT_TRUE(r.ok()) << r.status().report();
    const bool unnamed = r->temporaryName().rfind(path("out"), 0) != 0;
    const std::string shown =
        unnamed ? "the temporary file for " + path("out") : r->temporaryName();
    EXPECT_EQ(r->shownName(), shown);
    ASSERT_TRUE(r->file().write(std::vector<uint8_t>{1}).ok());
    ASSERT_TRUE(r->finish().ok());
    Status s = r->commit();
    EXPECT_EQ(s.code(), EISDIR) << s.report();
    EXPECT_EQ(s.text(), "rename " + shown + " to " + path("out"));
    EXPECT_EQ(listDir(), std::vector<std::string>{"out"});
    EXPECT_TRUE(std::filesystem::is_directory(path("out")));

    std::filesystem::remove(path("out"));
    auto again = ReplacingFile::begin(*files, path("out"));
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(again->file().write(std::vector<uint8_t>{2}).ok());
    ASSERT_TRUE(again->finish().ok());
    ASSERT_TRUE(again->commit().ok());
    EXPECT_EQ(fileBytes(path("out")), std::vector<uint8_t>{2});
    ASSERT_TRUE(fs_.remove(path("out")).ok());
  }
}

}  // namespace
}  // namespace io
