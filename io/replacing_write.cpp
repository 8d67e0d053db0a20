/*
 * Runs the whole sequence of ReplacingFile in one call, adding the caller's `who` to the place of
 * each failure.
 */
#include "io/replacing_write.h"

#include "io/replacing_file.h"

namespace io {

io::Status writeReplacing(io::FileSystem& files, const std::string& name, const std::string& who,
                          const std::function<io::Status(io::File&)>& body) {
  FB_ASSIGN_OR_RETURN(io::ReplacingFile out, io::ReplacingFile::begin(files, name), who);
  // An early return here destroys `out`, which removes the temporary file.
  FB_RETURN_IF_ERROR(body(out.file()), who + ": write " + name);
  FB_RETURN_IF_ERROR(out.finish(), who);
  FB_RETURN_IF_ERROR(out.commit(), who);
  return io::Status();
}

io::Status writeReplacing(io::FileSystem& files, const std::string& name, const std::string& who,
                          std::span<const uint8_t> bytes) {
  // The lambda runs before this call returns, so `bytes` need not outlive it.
  return writeReplacing(files, name, who, [bytes](io::File& file) { return file.write(bytes); });
}

}  // namespace io
