// The companion tool's view of a target file: located and loaded the way the editor's
// start-up does it, so that what the tool writes is what the editor would write.
#pragma once

#include <string>

#include "codec/locate.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace interchange {

struct LoadedTarget {
  codec::BlockPositions positions;  // none for a dump file
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer{};
  bool isDump = false;  // read from a dump file: a store with no target file around it
};

// Opens `name`, locates the block, allocates the glyph arrays and loads the fonts.
io::Result<LoadedTarget> openTarget(io::FileSystem& files, const std::string& name);

// Opens `name` as openTarget does, or, when the font block's signature is nowhere in
// it, reads it as a dump file (isDump set). A file that cannot be opened is refused as
// openTarget refuses it; a file that holds the signature but whose block cannot be read
// is refused as a broken target; one that is neither kind is refused naming both tries.
io::Result<LoadedTarget> openTargetOrDump(io::FileSystem& files, const std::string& name);

// The dump reading of openTargetOrDump, once openTarget failed on `name` with
// `targetFailure`; a file that cannot be opened is then refused naming both tries too.
io::Result<LoadedTarget> openAsDump(io::FileSystem& files, const std::string& name,
                                    const io::Status& targetFailure);

// The exit status for a failed Status: a file error's code when it is below 126, else 1
// (a shell gives 126 and up meanings of its own: not executable, not found, a signal);
// 1 for a refusal.
int exitStatusFor(const io::Status& status);

}  // namespace interchange
