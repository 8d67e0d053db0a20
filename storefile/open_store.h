// A font store read from a file, for the tool's commands and the editor's start-up: a
// target file located and loaded the way the editor's start-up does it, so that what the
// tool writes is what the editor would write, or a dump file. A file that cannot be
// opened is refused in the start-up's words (io/input_file.h).
#pragma once

#include <memory>
#include <string>

#include "codec/locate.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace storefile {

struct LoadedStore {
  codec::BlockPositions positions;  // none for a dump file
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer{};
  bool isDump = false;  // read from a dump file: a store with no target file around it
};

// Which kinds of file openStore takes.
enum class Accept { kTarget, kTargetOrDump };

// Opens `name`, locates the block, allocates the glyph arrays and loads the fonts. With
// kTargetOrDump a file whose block cannot be read is read as a dump file (isDump set)
// when the font block's signature is nowhere in it, or when it has the dump's exact size
// (a dump's bytes may hold the signature); a file that cannot be opened is refused as
// io::openInput refuses it, one of another size that holds the signature as a broken
// target, and one that is neither kind naming both tries.
io::Result<LoadedStore> openStore(io::FileSystem& files, const std::string& name,
                                  Accept accept = Accept::kTargetOrDump);

}  // namespace storefile
