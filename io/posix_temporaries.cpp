// PosixFileSystem's temporaries, their rename into place and their removal.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "io/files.h"
#include "io/posix_file.h"
#include "io/signals.h"

namespace io {

namespace {

// The directory part of `name` ("." when it has none), and its last component.
std::string directoryOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string lastComponentOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// "<dir>/<base>.~fb<pid>-<n>", with <base> the last component of `finalName` cut so that
// the component stays within the directory's longest name. The cut never splits a UTF-8
// character.
std::string temporaryNameFor(const std::string& finalName, unsigned n) {
  const std::string suffix = ".~fb" + std::to_string(::getpid()) + "-" + std::to_string(n);
  const std::string dir = directoryOf(finalName);
  long nameMax = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  std::string base = lastComponentOf(finalName);
  const size_t room = static_cast<size_t>(nameMax) > suffix.size()
                          ? static_cast<size_t>(nameMax) - suffix.size()
                          : 0;
  if (base.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  const size_t slash = finalName.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : finalName.substr(0, slash + 1);
  return prefix + base + suffix;
}

// Replacing a file the user may not write is refused as truncating it would be. Sets
// `old` to the existing file's status, when there is one.
Status checkReplaceable(const std::string& finalName, struct stat& old, bool& exists) {
  exists = ::stat(finalName.c_str(), &old) == 0;
  if (exists && ::access(finalName.c_str(), W_OK) != 0) return errnoStatus();
  return Status();
}

unsigned nextNumber() {
  static unsigned counter = 0;
  return ++counter;
}

// Flushes the directory of `name`, so that a rename in it survives a crash. Some file
// systems refuse; the rename is done and cannot be taken back, so that is no failure.
void syncDirectoryOf(const std::string& name) {
  const int fd = ::open(directoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
}

// A descriptor that keeps the file `name` (not what a symbolic link of that name leads
// to) from being freed while it is open, or -1 when there is none.
int holdFile(const std::string& name) {
#if defined(__linux__) && defined(O_PATH)
  return ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
#else
  (void)name;
  return -1;
#endif
}

}  // namespace

PosixFileSystem::~PosixFileSystem() {
  for (const auto& [name, fd] : unnamed_) ::close(fd);
  if (releaser_.joinable()) releaser_.join();
}

// Closing the last descriptor of a file no name leads to frees its blocks. The thread
// that does it takes no signals: those stay with the threads that block them around
// the steps a handler must not see half done.
void PosixFileSystem::letGoOf(int replaced) {
  if (replaced < 0) return;
  if (releaser_.joinable()) releaser_.join();
#ifdef __linux__
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  try {
    releaser_ = std::thread([replaced] { ::close(replaced); });
    replaced = -1;
  } catch (const std::system_error&) {  // no thread to be had: closed here instead
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
#endif
  if (replaced >= 0) ::close(replaced);
}

Result<FileSystem::Temporary> PosixFileSystem::createNamedTemporary(const std::string& finalName) {
  struct stat old;
  bool exists = false;
  FB_RETURN_IF_ERROR(checkReplaceable(finalName, old, exists), "");
  for (;;) {
    std::string name = temporaryNameFor(finalName, nextNumber());
    SignalBlock block;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errnoStatus();
    if (!registerTemporaryFile(name)) {
      ::close(fd);
      ::unlink(name.c_str());
      return Status::fileError(ENAMETOOLONG, "");
    }
    // The replacement keeps the old file's permission bits.
    if (exists) (void)::fchmod(fd, old.st_mode & 07777);
    return Temporary{name, std::unique_ptr<File>(new PosixFile(fd))};
  }
}

Result<FileSystem::Temporary> PosixFileSystem::createTemporary(const std::string& finalName) {
#ifdef O_TMPFILE
  struct stat old;
  bool exists = false;
  FB_RETURN_IF_ERROR(checkReplaceable(finalName, old, exists), "");
  const int fd = ::open(directoryOf(finalName).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    // The file system (or the kernel) has no unnamed files: a named one instead.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      return createNamedTemporary(finalName);
    }
    return errnoStatus();
  }
  std::unique_ptr<File> file(new PosixFile(fd));
  // A second descriptor keeps the file after the writer's close, for the read-back and
  // the link; linking goes through /proc, which must be there.
  const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (held < 0) return errnoStatus();
  const std::string name = "/proc/self/fd/" + std::to_string(held);
  if (::access(name.c_str(), F_OK) != 0) {
    ::close(held);
    return createNamedTemporary(finalName);
  }
  if (exists) (void)::fchmod(fd, old.st_mode & 07777);
  unnamed_[name] = held;
  return Temporary{name, std::move(file), true};
#else
  return createNamedTemporary(finalName);
#endif
}

// The steps of rename that put `from` in place of `to`.
Status PosixFileSystem::replace(const std::string& from, const std::string& to, bool unnamed) {
  SignalBlock block;
  if (!unnamed) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoStatus();
    unregisterTemporaryFile(from);
    return Status();
  }
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return Status();
  }
  if (errno != EEXIST) return errnoStatus();
  // A link cannot replace `to`: a short name beside it first, renamed over it. Signals
  // wait meanwhile, so no handler sees the short name.
  std::string name;
  for (;;) {
    name = temporaryNameFor(to, nextNumber());
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    if (errno != EEXIST) return errnoStatus();
  }
  if (::rename(name.c_str(), to.c_str()) != 0) {
    Status failed = errnoStatus();
    ::unlink(name.c_str());
    return failed;
  }
  return Status();
}

Status PosixFileSystem::rename(const std::string& from, const std::string& to) {
  auto unnamed = unnamed_.find(from);
  const int replaced = holdFile(to);
  Status s = replace(from, to, unnamed != unnamed_.end());
  if (!s.ok()) {
    if (replaced >= 0) ::close(replaced);
    return s;
  }
  if (unnamed != unnamed_.end()) {
    ::close(unnamed->second);
    unnamed_.erase(unnamed);
  }
  syncDirectoryOf(to);
  letGoOf(replaced);
  return Status();
}

Status PosixFileSystem::remove(const std::string& name) {
  auto unnamed = unnamed_.find(name);
  if (unnamed != unnamed_.end()) {
    // Closing the last descriptor of an unnamed file removes it.
    ::close(unnamed->second);
    unnamed_.erase(unnamed);
    return Status();
  }
  SignalBlock block;
  if (::unlink(name.c_str()) != 0) return errnoStatus();
  unregisterTemporaryFile(name);
  return Status();
}

}  // namespace io
