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
  codec::BlockPositions positions;
  fontstore::FontTable fonts;
  fontstore::RunTableTrailer trailer{};
};

// Opens `name`, locates the block, allocates the glyph arrays and loads the fonts.
io::Result<LoadedTarget> openTarget(io::FileSystem& files, const std::string& name);

// The exit status for a failed Status: a file error's code when it is below 126, else 1
// (a shell gives 126 and up meanings of its own: not executable, not found, a signal);
// 1 for a refusal.
int exitStatusFor(const io::Status& status);

}  // namespace interchange
