// Map files: a code map of the user's own, as text. Each line gives a code and the code
// point it stands for,
//   0x82 U+00E9   # é
// the code as the tool takes codes (65 or 0x41, 0..65535), the code point as U+ and one
// to six hexadecimal digits. A `#` starts a comment to the end of its line; blank lines
// are allowed. The caller reads the file; the parser reads only the bytes it is given.
#pragma once

#include <cstddef>
#include <string_view>

#include "codemap/code_map.h"
#include "io/files.h"
#include "io/status.h"

namespace codemap {

// The largest map file read, and the most lines of mappings it may hold (one for
// every code of the store).
inline constexpr size_t kMaxMapFileBytes = size_t{1} << 20;
inline constexpr size_t kMaxMapFileEntries = kMaxCode + 1;

// The map `bytes` give, named `fileName`. Refuses, with one line naming the file and
// the line ("font.map line 3: ..."), a line that is not a code and a code point, a code
// out of 0..65535, a code point beyond U+10FFFF or a surrogate, a code given twice, and
// a file that maps no code; refuses a file of more than kMaxMapFileBytes before reading
// it, and one of more than kMaxMapFileEntries mappings at the first one too many.
io::Result<CodeMap> parseMapFile(std::string_view fileName, std::string_view bytes);

// The map `nameOrFile` names: a built-in map by its name, else the map file of that name,
// opened as every input is (io::readInput: a regular file, refused unread when it is
// larger than a map file may be) and parsed. A missing file is refused as a missing
// input is, so a caller whose user mistyped a name may add the built-in names.
io::Result<CodeMap> openMap(io::FileSystem& files, const std::string& nameOrFile);

}  // namespace codemap
