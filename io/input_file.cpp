#include "io/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <streambuf>
#include <system_error>

#include "io/posix_file.h"

namespace io {

namespace {

// A file descriptor read through a buffer of its own; the descriptor is closed with it.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}
  ~DescriptorBuffer() override { ::close(fd_); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  int_type underflow() override {
    ssize_t n = 0;
    do {
      n = ::read(fd_, buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0)
      throw std::ios_base::failure("read", std::error_code(errno, std::generic_category()));
    if (n == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  int fd_;
  std::array<char, 16384> buffer_{};
};

// The buffer is a base so that it is built before the stream that is handed it.
class DescriptorStream : private DescriptorBuffer, public std::istream {
 public:
  explicit DescriptorStream(int fd) : DescriptorBuffer(fd), std::istream(this) {}
};

// Waits until the FIFO `fd`, opened without waiting, has had a writer: before that a read
// would take the missing writer for the end.
Status awaitWriter(int fd) {
  pollfd ready{fd, POLLIN, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errnoStatus();
  }
  return Status();
}

}  // namespace

Status openRefusal(const Status& failure, const std::string& name) {
  if (failure.code() == ENOENT) return Status::refused("File doesn't exist:" + name);
  return Status::refused("Cannot open " + name + ": " + errorWords(failure.code()));
}

Result<std::unique_ptr<File>> openInput(FileSystem& files, const std::string& name) {
  auto opened = files.openExisting(name);
  if (!opened.ok()) return openRefusal(opened.status(), name);
  return opened;
}

Result<std::string> readInput(FileSystem& files, const std::string& name, int64_t maxBytes) {
  FB_ASSIGN_OR_RETURN(std::unique_ptr<File> file, openInput(files, name), "");
  const std::string place = "read " + name;
  return runAndClose(std::move(file), place, [&](File& f) -> Result<std::string> {
    FB_ASSIGN_OR_RETURN(const int64_t size, f.size(), place);
    if (size > maxBytes) {
      return Status::refused("Cannot read " + name + ": " + std::to_string(size) +
                             " bytes, more than " + std::to_string(maxBytes >> 20) + " MiB");
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    FB_RETURN_IF_ERROR(f.read(std::span<uint8_t>(data, bytes.size())), place);
    return bytes;
  });
}

Result<std::unique_ptr<std::istream>> openInputStream(const std::string& name) {
  // As openExisting: O_NONBLOCK keeps the open from waiting before the file is known.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return openRefusal(errnoStatus(), name);
  auto stream = std::make_unique<DescriptorStream>(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return openRefusal(errnoStatus(), name);
  if (S_ISDIR(st.st_mode)) return openRefusal(Status::fileError(EISDIR, ""), name);
  const bool terminal = S_ISCHR(st.st_mode) && ::isatty(fd) == 1;
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) && !terminal)
    return openRefusal(Status::fileError(kNotRegularFile, ""), name);
  if (S_ISFIFO(st.st_mode)) {
    Status waited = awaitWriter(fd);
    if (!waited.ok()) return openRefusal(waited, name);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    return openRefusal(errnoStatus(), name);
  return std::unique_ptr<std::istream>(std::move(stream));
}

}  // namespace io
