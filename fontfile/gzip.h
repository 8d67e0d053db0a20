// gzip-compressed font files (Debian ships its X and console fonts as *.gz), read with
// zlib.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/status.h"

namespace fontfile {

// Whether `bytes` begin with the gzip signature.
bool isGzip(std::string_view bytes);

// What a compressed font file may give: 16 MiB. The largest fonts read (xfonts-base's
// 18x18ko, 27,990 glyphs) are 3 MB as PCF and 6 MB as BDF; a font of 800 glyphs of
// 13 x 13 pixels is some 150 KB as BDF. A "zip bomb" stops there, and the readers'
// budgets, which grow with the file, stay small.
inline constexpr size_t kGunzipLimit = size_t{16} << 20;

// The decompressed bytes of gzip data `bytes` (every member, as gunzip gives them).
// Refuses, naming `fileName`, data that is not whole or not gzip, and output beyond
// `limit` bytes.
io::Result<std::string> gunzip(std::string_view bytes, const std::string& fileName,
                               size_t limit = kGunzipLimit);

}  // namespace fontfile
