/*
 * Turns the file system's same-file answer into ok or a refusal that quotes only the output's
 * path.
 */
#include "io/output_guard.h"

namespace io {

Status refuseSameFile(FileSystem& files, const std::string& out, const std::string& other,
                      std::string_view what, std::string_view otherWhat) {
  // A false answer is the only way to ok, so callers must ask before they write.
  if (!files.sameFile(out, other)) return Status();
  return Status::refused(std::string(what) + " " + out + " denotes " + std::string(otherWhat) +
                         " itself; nothing written");
}

}  // namespace io
