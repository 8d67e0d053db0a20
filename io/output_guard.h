// The check every writer makes before it writes: an output must not replace the file
// the user edits or the file the change was read from. The writers (rebuild, dump,
// export, the tool's picture and rebuilt files) refuse in these words.
#pragma once

#include <string>
#include <string_view>

#include "io/files.h"
#include "io/status.h"

namespace io {

// A refusal when `out` denotes the file `other` does (FileSystem::sameFile: through a
// second path or a link too): "<what> <out> denotes <otherWhat> itself; nothing
// written". `what` names the output ("The picture's name"), `otherWhat` the file it
// would replace ("the dump file FONTS.DMP"). Ok when they are different files.
Status refuseSameFile(FileSystem& files, const std::string& out, const std::string& other,
                      std::string_view what, std::string_view otherWhat = "the target file");

}  // namespace io
