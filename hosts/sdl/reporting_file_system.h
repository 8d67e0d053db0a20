// The window host's file system: the disk, with a line on standard error for each file
// the program writes there, named by its full path once it is whole at its final name.
// The program writes the rebuilt file and the dump to a temporary file and renames it
// into place (io/replacing_file.h), so the rename is the moment such a file is written.
// The screenshot (screenshot.h) reports in the same words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io/files.h"

namespace hosts {

// "fontblock: wrote PATH (N bytes)" and a line end: the report of one written file.
std::string wroteLine(const std::string& path, int64_t bytes);

// `name` as a full path: absolute against the current directory, with its directory
// part resolved (symbolic links, "." and "..") as far as it exists. The last component
// stays as it is: a rename replaces a link of that name rather than follow it.
std::string fullPath(const std::string& name);

// Reports each file that a rename lands at its final name: wroteLine with the file's
// full path and its size, given to `report`. A rename that fails reports nothing.
class ReportingFileSystem : public io::ForwardingFileSystem {
 public:
  using Sink = std::function<void(std::string_view)>;
  ReportingFileSystem(io::FileSystem& base, Sink report)
      : ForwardingFileSystem(base), report_(std::move(report)) {}

  io::Status rename(const std::string& from, const std::string& to) override;

 private:
  Sink report_;
};

}  // namespace hosts
