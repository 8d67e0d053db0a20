// Encoding the font store as a font block: the sections, the runs and the block
// assembled around them. The rebuild (writeRebuiltFile) and the sample target use it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontstore/font_store.h"
#include "io/status.h"

namespace codec {

// Encodes a new font block from `fonts` and `trailer`, taking the first 1260 bytes
// (with the length and run-count fields patched) and the last 16 bytes of `oldBlock`.
// On success assigns the rowOffset of every glyph, its start row in the new block.
// Refuses, with the store unchanged, a font without glyphs, a glyph width outside
// 2..13, and a block too long for its 16-bit length field.
// Runs end where the width or the height code changes, where codes stop being
// consecutive, and after 256 codes.
// Requires: oldBlock.size() >= 1276.
io::Result<std::vector<uint8_t>> encodeFontBlock(std::span<const uint8_t> oldBlock,
                                                 fontstore::FontTable& fonts,
                                                 const fontstore::RunTableTrailer& trailer);

// The bytes of the block encodeFontBlock makes of `fonts`, part by part: fontBytes[f]
// are font f's run records and the 8-row groups its glyphs fill in each width's
// section (a group two fonts share counts for the first of them in the
// section's order 0, 2, 1, 3),
// fixedBytes the head, trailer, width records and footer, fillerBytes the zeros that
// pad each section to 4 bytes. The parts add up to the encoded block's length.
struct EncodedBytes {
  std::array<int64_t, fontstore::kFontCount> fontBytes{};
  int64_t fixedBytes = 0;
  int64_t fillerBytes = 0;
  int64_t total() const;
};

// Computes EncodedBytes without encoding or changing anything. Refuses what
// encodeFontBlock refuses of the store itself: a font without glyphs, a glyph width
// outside 2..13.
io::Result<EncodedBytes> encodedBytes(const fontstore::FontTable& fonts);

}  // namespace codec
