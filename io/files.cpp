#include "io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "io/aligned_buffer.h"
#include "io/posix_file.h"
#include "io/worker_threads.h"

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

Result<bool> File::cloneTo(File&) { return false; }

Status File::readAt(int64_t, std::span<uint8_t>) { return Status::fileError(ENOTSUP, ""); }

std::string inMemoryTemporaryName(const std::string& finalName,
                                  const std::function<bool(const std::string&)>& taken) {
  for (int n = 1;; ++n) {
    std::string name = finalName + ".~fb" + std::to_string(n);
    if (!taken(name)) return name;
  }
}

bool cloneRefused(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == EXDEV || code == EINVAL ||
         code == ENOTTY || code == ENOSYS;
}

namespace {

// Copies between offsets that are both on this boundary run faster, to copy and to flush.
constexpr int64_t kCopyAlignment = 64 * 1024;
// How much is written before the device write is started.
constexpr int64_t kWriteBehind = 32 * 1024 * 1024;
// A copy this long writes its aligned middle with O_DIRECT, in pieces of kDirectPiece
// bytes that start and end on kDirectAlignment boundaries (the device's block size, at
// most, on the file systems in use). Two writers of 1 MiB pieces keep the device busier
// than four of 512 KiB in the same memory: it takes larger writes faster.
constexpr int64_t kDirectCopyFrom = 4 * 1024 * 1024;
#if defined(__linux__) && defined(O_DIRECT)
constexpr int64_t kDirectPiece = 1024 * 1024;
constexpr int kDirectWriters = 2;
#endif
constexpr int64_t kDirectAlignment = 4096;

}  // namespace

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<int64_t> PosixFile::size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return errnoStatus();
  return static_cast<int64_t>(st.st_size);
}

Status PosixFile::seek(int64_t offset) {
  if (::lseek(fd_, offset, SEEK_SET) < 0) return errnoStatus();
  return Status();
}

namespace {

// Fills `buffer` by calls of `readSome(at, n)` (`n` bytes into buffer[at..]), again after
// EINTR and until the buffer is full; the end of the file first is a short read.
template <class ReadSome>
Status readFully(std::span<uint8_t> buffer, ReadSome readSome) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = readSome(done, buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errnoStatus();
    }
    if (n == 0) return Status::fileError(kShortRead, "");
    done += static_cast<size_t>(n);
  }
  return Status();
}

}  // namespace

Status PosixFile::read(std::span<uint8_t> buffer) {
  return readFully(buffer, [&](size_t at, size_t n) { return ::read(fd_, buffer.data() + at, n); });
}

Status PosixFile::readAt(int64_t offset, std::span<uint8_t> buffer) {
  return readFully(buffer, [&](size_t at, size_t n) {
    return ::pread(fd_, buffer.data() + at, n, static_cast<off_t>(offset) + static_cast<off_t>(at));
  });
}

Status PosixFile::write(std::span<const uint8_t> data) {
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
  wrote(static_cast<int64_t>(data.size()));
  return Status();
}

void PosixFile::wrote(int64_t bytes) {
  unstarted_ += bytes;
  if (unstarted_ < kWriteBehind) return;
  unstarted_ = 0;
#ifdef __linux__
  // Asynchronous: starts writing every dirty page of the file not yet being written.
  (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

Status PosixFile::sync() {
  if (::fsync(fd_) != 0) return errnoStatus();
  return Status();
}

Status PosixFile::close() {
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return errnoStatus();
  return Status();
}

Status PosixFile::copyTo(File& target, int64_t count, std::span<uint8_t> buffer) {
  auto* out = dynamic_cast<PosixFile*>(&target);
  const off_t from = out != nullptr ? ::lseek(fd_, 0, SEEK_CUR) : -1;
  const off_t to = out != nullptr ? ::lseek(out->fd_, 0, SEEK_CUR) : -1;
  // Both positions keep their distance from a boundary: one short piece reaches the next.
  const bool alignable = from >= 0 && to >= 0 && from % kCopyAlignment == to % kCopyAlignment;
  if (alignable && count >= kDirectCopyFrom) {
    // The unaligned head goes the kernel's way, the aligned middle past the page cache.
    const int64_t head =
        std::min<int64_t>(count, (kDirectAlignment - to % kDirectAlignment) % kDirectAlignment);
    FB_RETURN_IF_ERROR(kernelCopy(*out, head, buffer), "");
    count -= head;
    FB_ASSIGN_OR_RETURN(const int64_t direct, copyDirect(*out, count), "");
    count -= direct;
  }
  if (out == nullptr) return File::copyTo(target, count, buffer);
  return kernelCopy(*out, count, buffer);
}

Status PosixFile::kernelCopy(PosixFile& out, int64_t count, std::span<uint8_t> buffer) {
  const off_t from = ::lseek(fd_, 0, SEEK_CUR);
  const off_t to = ::lseek(out.fd_, 0, SEEK_CUR);
  const bool alignable = from >= 0 && to >= 0 && from % kCopyAlignment == to % kCopyAlignment;
  int64_t piece = alignable && from % kCopyAlignment != 0 ? kCopyAlignment - from % kCopyAlignment
                                                          : kWriteBehind;
#if !defined(__EMSCRIPTEN__)  // no such call there: the buffer copy
  while (count > 0) {
    const int64_t ask = std::min(count, piece);
    ssize_t n = ::copy_file_range(fd_, nullptr, out.fd_, nullptr, static_cast<size_t>(ask), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      break;  // not supported here: fall back to the buffer copy
    }
    if (n < 0) return errno == ENOSPC ? Status::fileError(kShortWrite, "") : errnoStatus();
    if (n == 0) return Status::fileError(kShortRead, "");
    count -= n;
    out.wrote(n);
    piece = n < ask ? ask - n : kWriteBehind;
  }
#else
  (void)piece;
#endif
  return File::copyTo(out, count, buffer);
}

bool PosixFile::copyPieceDirect(PosixFile& out, off_t from, off_t to, std::span<uint8_t> buffer,
                                Status& failed) {
  failed = readAt(from, buffer);
  size_t written = 0;
  while (failed.ok() && written < buffer.size()) {
    const ssize_t w = ::pwrite(out.fd_, buffer.data() + written, buffer.size() - written,
                               to + static_cast<off_t>(written));
    if (w < 0 && errno == EINTR) continue;
    // EINVAL: O_DIRECT taken but not honoured here; a short write (the disk full):
    // the buffered copy goes on from this piece and reports what it meets.
    if (w < 0 && errno == EINVAL) break;
    if (w < 0) failed = errno == ENOSPC ? Status::fileError(kShortWrite, "") : errnoStatus();
    if (w <= 0 || static_cast<size_t>(w) % kDirectAlignment != 0) break;
    written += static_cast<size_t>(w);
  }
  return failed.ok() && written == buffer.size();
}

// The target is read into a buffer of our own, which O_DIRECT writes straight to the
// device: the output's bytes never fill the page cache, and the final flush has only the
// edges left to write. The reads are pread, never a mapping: a target cut short meanwhile
// is a short read, not a signal.
Result<int64_t> PosixFile::copyDirect(PosixFile& out, int64_t count) {
#if defined(__linux__) && defined(O_DIRECT)
  const int64_t aligned = count / kDirectAlignment * kDirectAlignment;
  const off_t from = ::lseek(fd_, 0, SEEK_CUR);
  const off_t to = ::lseek(out.fd_, 0, SEEK_CUR);
  const int flags = ::fcntl(out.fd_, F_GETFL);
  if (aligned == 0 || from < 0 || to < 0 || flags < 0) return int64_t{0};
  if (::fcntl(out.fd_, F_SETFL, flags | O_DIRECT) != 0) return int64_t{0};  // refused here
  // Several pieces in flight at once keep the device busy: each helper reads a piece and
  // writes it, taking the next piece from a shared count. The copy goes as far as the
  // first piece that did not complete; a failure there is the copy's failure.
  const int64_t pieces = (aligned + kDirectPiece - 1) / kDirectPiece;
  std::mutex mutex;
  int64_t taken = 0;
  int64_t stop = pieces;  // the first piece that did not complete
  Status failed;
  runOnWorkers(kDirectWriters, [&](int) {
    std::unique_ptr<AlignedBuffer> buffer;
    for (;;) {
      int64_t k;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (taken >= stop) return;
        k = taken++;
      }
      if (buffer == nullptr) buffer = std::make_unique<AlignedBuffer>(kDirectPiece);
      const int64_t at = k * kDirectPiece;
      const size_t n = static_cast<size_t>(std::min(aligned - at, kDirectPiece));
      Status status;
      if (copyPieceDirect(out, from + at, to + at, buffer->span().first(n), status)) continue;
      std::lock_guard<std::mutex> lock(mutex);
      if (k < stop) {
        stop = k;
        failed = status;
      }
      return;
    }
  });
  const int64_t done = std::min(aligned, stop * kDirectPiece);
  const int restored = ::fcntl(out.fd_, F_SETFL, flags);
  if (!failed.ok()) return failed;
  if (restored != 0) return errnoStatus();
  if (::lseek(fd_, from + done, SEEK_SET) < 0 || ::lseek(out.fd_, to + done, SEEK_SET) < 0) {
    return errnoStatus();
  }
  return done;
#else
  (void)out;
  (void)count;
  return int64_t{0};
#endif
}

Result<bool> PosixFile::cloneTo(File& target) {
#if defined(__linux__) && defined(FICLONE)
  auto* out = dynamic_cast<PosixFile*>(&target);
  if (out == nullptr) return false;
  if (::ioctl(out->fd_, FICLONE, fd_) == 0) return true;
  if (cloneRefused(errno)) return false;
  return errnoStatus();
#else
  (void)target;
  return false;
#endif
}

// Read only: the program never writes an existing file, so one it may read but not
// write opens too. O_NONBLOCK keeps the open of a FIFO from waiting for a writer; what
// is not a regular file is then refused, since reading it could wait for ever.
Result<std::unique_ptr<File>> PosixFileSystem::openExisting(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errnoStatus();
  auto file = std::make_unique<PosixFile>(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return errnoStatus();
  if (S_ISDIR(st.st_mode)) return Status::fileError(EISDIR, "");
  if (!S_ISREG(st.st_mode)) return Status::fileError(kNotRegularFile, "");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errnoStatus();
  return std::unique_ptr<File>(std::move(file));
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

}  // namespace io
