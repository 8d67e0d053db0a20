// Planning a store against the room its target's block has: the most bytes a rebuilt
// block may take, the bytes the store's block would take, and how many of a font's
// first glyphs fit. The tool says with these how far a rebuild that does not fit is
// over, and `import --fit-room` keeps the glyphs that fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/locate.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace room {

// The most bytes a rebuilt block may take in `targetName` (its block at `positions`):
// its block's length now plus the 0xFF filler it may grow into (codec::roomToGrow, which
// is negative where the block must shrink). Fails as codec::readBlockInfo fails.
io::Result<int64_t> blockBudget(io::FileSystem& files, const std::string& targetName,
                                const codec::BlockPositions& positions);

// The length codec::encodeFontBlock gives the block of `fonts`, from a real encode of
// a copy (the store is not changed). Refuses what the encoder refuses.
io::Result<int64_t> encodedLength(const fontstore::FontTable& fonts,
                                  const fontstore::RunTableTrailer& trailer);

// The most glyphs k of font `font`'s first glyphs (in its order; an import's are in code
// order, so the lowest codes) with which, the font's other glyphs left out, the store
// encodes within `budget` bytes; 0 when not even its first glyph does. A binary search,
// each try an encode of the store: about log2 of the font's glyph count encodes.
// Requires: font < 4.
size_t glyphsThatFit(const fontstore::FontTable& fonts, size_t font,
                     const fontstore::RunTableTrailer& trailer, int64_t budget);

// What is left of a store that was over its budget: "the first 187 codes of font 1,
// 0x0020-0x00DA, would fit" for `kept` glyphs of font `font` (in `fonts`, all its glyphs
// still there), "only the first code of font 1, 0x0020, would fit" for one, "not even
// the first code of font 1, 0x0020, would fit" for none.
// Requires: the font has more than `kept` glyphs.
std::string fittingText(const fontstore::FontTable& fonts, size_t font, size_t kept);

}  // namespace room
