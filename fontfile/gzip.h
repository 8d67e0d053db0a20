// gzip-compressed font files (Debian ships its X and console fonts as *.gz), read with
// zlib.
#pragma once

#include <string>
#include <string_view>

#include "io/status.h"

namespace fontfile {

// Whether `bytes` begin with the gzip signature.
bool isGzip(std::string_view bytes);

// The decompressed bytes of gzip data `bytes` (every member, as gunzip gives them).
// Refuses, naming `fileName`, data that is not whole or not gzip, and output beyond
// `limit` bytes (no font file comes near it; a "zip bomb" stops there).
io::Result<std::string> gunzip(std::string_view bytes, const std::string& fileName,
                               size_t limit = size_t{256} << 20);

}  // namespace fontfile
