// Writing the rebuilt file after the tool changed the store (`import`, `glyph`): by
// default to derivedName(target, "new") as the editor's F2 does, or, with --out, to a
// name of the user's choosing. The rebuild itself is codec::writeRebuiltFile, with its
// refusals. A store read from a dump file has no target to rebuild: it is written as a
// dump file again, to --out only, since the names derived from a dump's are those the
// editor gives its own files (*.new the rebuilt target, *.ppm the dump itself).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "io/files.h"
#include "io/status.h"
#include "storefile/open_store.h"

namespace tools {

// Rebuilds `target` (loaded as `loaded`, its store changed) into `out`, or into
// derivedName(target, "new") when `out` is empty. Returns the name written. Refuses what
// the rebuild refuses, among them an output that denotes the target file, and an output
// that denotes `input` (the file the change was read from, when not empty). When
// `loaded` is a dump (isDump), writes the store as the dump file `out` instead; refuses
// an empty `out` and one that denotes the dump file `target` or `input`.
// A new block that does not fit is refused in the rebuild's words followed by how many
// bytes it is over ("; 11824 bytes too many") and, when `lowestCodesOf` names a font, how
// many of its first glyphs would fit ("; the first 187 codes of font 1, 0x0020-0x00DA,
// would fit (--fit-room keeps them)").
io::Result<std::string> writeRebuiltTo(io::FileSystem& files, const std::string& target,
                                       storefile::LoadedStore& loaded, const std::string& out,
                                       const std::string& input = "",
                                       std::optional<size_t> lowestCodesOf = std::nullopt);

}  // namespace tools
