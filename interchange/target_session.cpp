/*
 * Loads a target's fonts in two passes, first locating the block and then reading from the start
 * found, and maps a Status to an exit status.
 */
#include "interchange/target_session.h"

#include <cerrno>
#include <vector>

#include "codec/load.h"

namespace interchange {

io::Result<LoadedTarget> openTarget(io::FileSystem& files, const std::string& name) {
  auto opened = files.openExisting(name);
  if (!opened.ok()) {
    // As the editor's start-up says it: only a missing file is said not to exist.
    const int code = opened.status().code();
    // Both refusals keep the error only as words, so exitStatusFor gives 1 for a missing file, not
    // 2.
    if (code == ENOENT) return io::Status::refused("File doesn't exist:" + name);
    return io::Status::refused("Cannot open " + name + ": " + io::errorWords(code));
  }
  LoadedTarget t;
  std::vector<uint8_t> chunk(64000);
  // The open file is given away here, so loadFonts below works from the name.
  auto located = codec::locateFontBlock(std::move(*opened), name, chunk, t.trailer);
  if (!located.ok()) return located.status();
  t.positions = *located;
  fontstore::allocateGlyphArrays(t.fonts);
  io::Status s = codec::loadFonts(files, name, t.positions.blockStart, t.fonts, t.trailer);
  if (!s.ok()) return s;
  return t;
}

namespace {
constexpr int kFirstShellStatus = 126;
}  // namespace

int exitStatusFor(const io::Status& status) {
  // A short read, code 100, exits with 100; code 126 exits with 1.
  if (status.isFileError()) return status.code() < kFirstShellStatus ? status.code() : 1;
  return status.ok() ? 0 : 1;
}

}  // namespace interchange
