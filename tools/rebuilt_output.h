// Writing the rebuilt file after the tool changed the store (`import`, `glyph`): by
// default to derivedName(target, "new") as the editor's F2 does, or, with --out, to a
// name of the user's choosing. The rebuild itself is codec::writeRebuiltFile, with its
// refusals.
#pragma once

#include <string>

#include "interchange/target_session.h"
#include "io/files.h"
#include "io/status.h"

namespace tools {

// Rebuilds `target` (loaded as `loaded`, its store changed) into `out`, or into
// derivedName(target, "new") when `out` is empty. Returns the name written. Refuses what
// the rebuild refuses, among them an output that denotes the target file, and an output
// that denotes `input` (the file the change was read from, when not empty).
io::Result<std::string> writeRebuiltTo(io::FileSystem& files, const std::string& target,
                                       interchange::LoadedTarget& loaded, const std::string& out,
                                       const std::string& input = "");

}  // namespace tools
