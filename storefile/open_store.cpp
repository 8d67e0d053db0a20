#include "storefile/open_store.h"

#include <algorithm>
#include <span>
#include <vector>

#include "codec/load.h"
#include "dumpfile/dump_file.h"
#include "io/input_file.h"

namespace storefile {

namespace {

io::Result<LoadedStore> openTarget(io::FileSystem& files, const std::string& name) {
  auto opened = io::openInput(files, name);
  if (!opened.ok()) return opened.status();
  LoadedStore t;
  std::vector<uint8_t> chunk(64000);
  auto located = codec::locateFontBlock(std::move(*opened), name, chunk, t.trailer);
  if (!located.ok()) return located.status();
  t.positions = *located;
  fontstore::allocateGlyphArrays(t.fonts);
  io::Status s = codec::loadFonts(files, name, t.positions.blockStart, t.fonts, t.trailer);
  if (!s.ok()) return s;
  return t;
}

// What the target's search sees of `name`: whether its bytes hold the font block's
// signature anywhere, and its size.
struct Seen {
  bool signature = false;
  int64_t size = 0;
};

io::Result<Seen> seeFile(io::FileSystem& files, const std::string& name) {
  std::vector<uint8_t> chunk(codec::kChunkSize);
  auto search = [&](io::File& file) -> io::Result<Seen> {
    Seen seen;
    FB_ASSIGN_OR_RETURN(seen.size, file.size(), "");
    int state = 0;
    for (int64_t p = 0; p < seen.size && !seen.signature;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(seen.size - p, codec::kChunkSize));
      FB_RETURN_IF_ERROR(file.read(std::span<uint8_t>(chunk).first(n)), "");
      seen.signature = codec::scanSignatureChunk(state, chunk.data(), n) >= 0;
      p += static_cast<int64_t>(n);
    }
    return seen;
  };
  return io::withExistingFile(files, name, "", "", search);
}

// The dump reading, once the target reading failed on `name` with `targetFailure`.
io::Result<LoadedStore> openAsDump(io::FileSystem& files, const std::string& name,
                                   const io::Status& targetFailure) {
  // A file with the signature is a target whose block is broken, reported as such, not
  // read as whatever a dump reading makes of it; unless it has the dump's exact size, as
  // a dump whose run table trailer (or name, or glyphs) holds the signature's bytes has.
  // Then it is a dump when it reads as one.
  auto seen = seeFile(files, name);
  const bool dumpSized = seen.ok() && seen->size == static_cast<int64_t>(dumpfile::kDumpFileSize);
  if (seen.ok() && seen->signature && !dumpSized) {
    return io::Status::refused(name + " is a target file whose font block cannot be read: " +
                               io::reportWithWords(targetFailure));
  }
  LoadedStore t;
  fontstore::allocateGlyphArrays(t.fonts);
  io::Status dump = dumpfile::readDumpFile(files, name, t.fonts, t.trailer);
  if (dump.ok()) {
    t.isDump = true;
    return t;
  }
  return io::Status::refused(name + " is neither a target file (" +
                             io::reportWithWords(targetFailure) + ") nor a dump file (" +
                             io::reportWithWords(dump) + ")");
}

}  // namespace

io::Result<LoadedStore> openStore(io::FileSystem& files, const std::string& name, Accept accept) {
  auto target = openTarget(files, name);
  if (target.ok() || accept == Accept::kTarget) return target;
  if (!files.openExisting(name).ok()) return target.status();
  return openAsDump(files, name, target.status());
}

}  // namespace storefile
