#include "hosts/sdl/reporting_file_system.h"

#include <filesystem>
#include <system_error>

namespace hosts {

std::string wroteLine(const std::string& path, int64_t bytes) {
  return "fontblock: wrote " + path + " (" + std::to_string(bytes) + " bytes)\n";
}

std::string fullPath(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(name, ec);
  if (ec) return name;
  fs::path dir = fs::weakly_canonical(absolute.parent_path(), ec);
  if (ec) dir = absolute.parent_path().lexically_normal();
  return (dir / absolute.filename()).string();
}

io::Status ReportingFileSystem::rename(const std::string& from, const std::string& to) {
  io::Status s = io::ForwardingFileSystem::rename(from, to);
  if (!s.ok()) return s;
  // The size is the landed file's own, asked of the file system the program wrote it
  // through; a file that cannot be asked is still named.
  auto landed = base().openExisting(to);
  io::Result<int64_t> size = landed.ok() ? (*landed)->size() : io::Result<int64_t>(landed.status());
  if (landed.ok()) (void)(*landed)->close();
  report_(size.ok() ? wroteLine(fullPath(to), *size) : "fontblock: wrote " + fullPath(to) + "\n");
  return s;
}

}  // namespace hosts
