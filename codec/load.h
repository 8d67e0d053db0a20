// Decoding the font block into the font store: at start-up and on every reload (F3).
#pragma once

#include <cstdint>
#include <string>

#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

// Opens `targetName` anew, decodes the four fonts of the block at `blockStart` into
// `fonts` (names, glyph counts, and code, width, heightCode and rows of every glyph below
// the count; rowOffset and the records from glyphCount on are left as they were) and
// the RunTableTrailer into `trailer`, then closes the file.
// Requires: glyph arrays allocated (allocateGlyphArrays).
// Refuses, with the store unchanged, a width code of 12 to 15 (no bitmap section) and
// a font whose runs give more than 800 glyphs. A run of more than 256 codes is read
// whole, and, naming it, a position to read past kMaxPosition (a block near the end of a
// file of 2 GiB or more). File failures (a block cut short is kShortRead) also leave the
// store unchanged.
io::Status loadFonts(io::FileSystem& files, const std::string& targetName, int32_t blockStart,
                     fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer);
// The same, opening `fileName` and naming it `shownName` in messages (the rebuild's
// check of a temporary file whose name is a descriptor's path).
io::Status loadFonts(io::FileSystem& files, const std::string& fileName,
                     const std::string& shownName, int32_t blockStart, fontstore::FontTable& fonts,
                     fontstore::RunTableTrailer& trailer);

}  // namespace codec
