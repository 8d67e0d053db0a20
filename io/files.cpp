#include "io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "io/signals.h"

namespace io {

Status File::copyTo(File& target, int64_t count, std::span<uint8_t> buffer) {
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(buffer.size())));
    FB_RETURN_IF_ERROR(read(buffer.first(n)), "");
    FB_RETURN_IF_ERROR(target.write(buffer.first(n)), "");
    count -= static_cast<int64_t>(n);
  }
  return Status();
}

namespace {

// The failed call's errno, with no place: the caller knows what the file is for and
// names the place (Status::at), so a report reads "File error 2 at loadDump: open FONTS.ppm".
Status errnoStatus() { return Status::fileError(errno, ""); }

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Result<int64_t> size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errnoStatus();
    return static_cast<int64_t>(st.st_size);
  }

  Status seek(int64_t offset) override {
    if (::lseek(fd_, offset, SEEK_SET) < 0) return errnoStatus();
    return Status();
  }

  Status read(std::span<uint8_t> buffer) override {
    size_t done = 0;
    while (done < buffer.size()) {
      ssize_t n = ::read(fd_, buffer.data() + done, buffer.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errnoStatus();
      }
      if (n == 0) return Status::fileError(kShortRead, "");
      done += static_cast<size_t>(n);
    }
    return Status();
  }

  Status write(std::span<const uint8_t> data) override {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == ENOSPC) return Status::fileError(kShortWrite, "");
        return errnoStatus();
      }
      if (n == 0) return Status::fileError(kShortWrite, "");
      done += static_cast<size_t>(n);
    }
    return Status();
  }

  Status sync() override {
    if (::fsync(fd_) != 0) return errnoStatus();
    return Status();
  }

  Status close() override {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return errnoStatus();
    return Status();
  }

  // Between two disk files the kernel copies without the bytes passing through us.
  Status copyTo(File& target, int64_t count, std::span<uint8_t> buffer) override {
    auto* out = dynamic_cast<PosixFile*>(&target);
    while (out != nullptr && count > 0) {
      ssize_t n = ::copy_file_range(fd_, nullptr, out->fd_, nullptr, static_cast<size_t>(count), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
        break;  // not supported here: fall back to the buffer copy
      }
      if (n < 0) return errno == ENOSPC ? Status::fileError(kShortWrite, "") : errnoStatus();
      if (n == 0) return Status::fileError(kShortRead, "");
      count -= n;
    }
    return File::copyTo(target, count, buffer);
  }

 private:
  int fd_;
};

}  // namespace

Result<std::unique_ptr<File>> PosixFileSystem::openExisting(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errnoStatus();
  return std::unique_ptr<File>(new PosixFile(fd));
}

Result<std::unique_ptr<File>> PosixFileSystem::create(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errnoStatus();
  return std::unique_ptr<File>(new PosixFile(fd));
}

bool PosixFileSystem::sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Result<FileSystem::Temporary> PosixFileSystem::createTemporary(const std::string& finalName) {
  // Replacing a file the user may not write is refused as truncating it would be; the
  // replacement keeps the old file's permission bits.
  struct stat old;
  const bool exists = ::stat(finalName.c_str(), &old) == 0;
  if (exists && ::access(finalName.c_str(), W_OK) != 0) return errnoStatus();
  static unsigned counter = 0;
  for (;;) {
    std::string name =
        finalName + ".~fb" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    SignalBlock block;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return errnoStatus();
    if (!registerTemporaryFile(name)) {
      ::close(fd);
      ::unlink(name.c_str());
      return Status::fileError(ENAMETOOLONG, "");
    }
    if (exists) (void)::fchmod(fd, old.st_mode & 07777);
    return Temporary{name, std::unique_ptr<File>(new PosixFile(fd))};
  }
}

Status PosixFileSystem::rename(const std::string& from, const std::string& to) {
  {
    SignalBlock block;
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoStatus();
    unregisterTemporaryFile(from);
  }
  // The rename is done and cannot be taken back, so a directory that cannot be flushed
  // (some file systems refuse) is not reported as a failure of it.
  std::string dir = std::filesystem::path(to).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return Status();
}

Status PosixFileSystem::remove(const std::string& name) {
  SignalBlock block;
  if (::unlink(name.c_str()) != 0) return errnoStatus();
  unregisterTemporaryFile(name);
  return Status();
}

}  // namespace io
