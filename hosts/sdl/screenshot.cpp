#include "hosts/sdl/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "hosts/picture/screenshot_name.h"
#include "hosts/sdl/reporting_file_system.h"
#include "image/png_file.h"

namespace hosts {

namespace {

constexpr int kNames = 1000;

bool isDirectory(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes all of `bytes` to `fd`; returns 0 or the error code.
int writeAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

std::string screenshotDirectory(const std::string& target, const char* picturesDir) {
  if (picturesDir && picturesDir[0] == '/' && isDirectory(picturesDir)) return picturesDir;
  const size_t slash = target.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return target.substr(0, slash);
}

bool encodePng(int width, int height, std::span<const uint32_t> pixels, std::vector<uint8_t>& png,
               std::string& why) {
  why = image::encodePng(width, height, pixels, png);
  return why.empty();
}

std::string saveScreenshotFile(const std::string& directory, std::span<const uint8_t> bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dirPath = fs::absolute(directory, ec);
  if (!ec) dirPath = fs::weakly_canonical(dirPath, ec);
  if (ec) dirPath = directory;
  const std::string dir = dirPath.string();
  for (int n = 0; n < kNames; ++n) {
    const std::string path = (dirPath / screenshotName(n)).string();
    // O_EXCL: the name must be new; a link left at it counts as taken, never followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0)
      return "fontblock: screenshot " + path + " not saved: " + std::strerror(errno) + "\n";
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
      ::unlink(path.c_str());
      return "fontblock: screenshot " + path + " not saved: " + std::strerror(error) + "\n";
    }
    return wroteLine(path, static_cast<int64_t>(bytes.size()));
  }
  return "fontblock: no free screenshot name in " + dir +
         " (fontblock-000.png to fontblock-999.png exist)\n";
}

}  // namespace hosts
