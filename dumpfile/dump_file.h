// The dump file: the whole font store and the RunTableTrailer as one side file of
// 102508 bytes, saved with Shift+F2 and loaded with Shift+F3.
//
// Layout, little-endian, no header: for each font f (at 25619 f)
//   name length(1) name chars(16) glyphCount(2) 800 Glyph records(32 each)
// then the RunTableTrailer (32) at 102476.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace dumpfile {

inline constexpr size_t kFontDumpSize =
    1 + fontstore::kNameLength + 2 + fontstore::kMaxGlyphs * 32;                 // 25619
inline constexpr size_t kTrailerOffset = fontstore::kFontCount * kFontDumpSize;  // 102476
inline constexpr size_t kDumpFileSize = kTrailerOffset + 32;                     // 102508

// The file's bytes for a store. Requires: glyph arrays allocated.
std::vector<uint8_t> encodeDump(const fontstore::FontTable& fonts,
                                const fontstore::RunTableTrailer& trailer);
// Reads the first kDumpFileSize bytes of `bytes` over the store, after checking them:
// refuses, with the store unchanged, a name length above 16 or a glyphCount above 800.
// `name` is used in messages. Requires: bytes.size() >= kDumpFileSize.
io::Status decodeDump(std::span<const uint8_t> bytes, const std::string& name,
                      fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer);

// Writes the dump file `dumpName` in nine writes to a temporary file beside it, which
// replaces `dumpName` only once it is whole and flushed; on failure the temporary file
// is removed and a previous dump file is left as it was.
io::Status writeDumpFile(io::FileSystem& files, const std::string& dumpName,
                         const fontstore::FontTable& fonts,
                         const fontstore::RunTableTrailer& trailer);
// Reads the dump file `dumpName` over the store, in nine reads; bytes past 102508 are not
// read. A missing file is code 2, a short one kShortRead; both leave the store unchanged.
// The file is closed also after a failed read; the first failure is the one returned.
io::Status readDumpFile(io::FileSystem& files, const std::string& dumpName,
                        fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer);

// saveDump and loadDump as the menu calls them, on the dump name the caller chose (the
// editor's is derivedName(targetName, "ppm")). saveDump refuses, writing nothing, when
// `dumpName` denotes the target file itself.
io::Status saveDump(io::FileSystem& files, const std::string& targetName,
                    const std::string& dumpName, const fontstore::FontTable& fonts,
                    const fontstore::RunTableTrailer& trailer);
io::Status loadDump(io::FileSystem& files, const std::string& dumpName, fontstore::FontTable& fonts,
                    fontstore::RunTableTrailer& trailer);

}  // namespace dumpfile
