// The rebuild's check of its own output, and the one repair it may make. The rebuilt
// file is written to a temporary file first; before it replaces anything,
// writeRebuiltFile locates and loads it again with these functions, and when the header
// chain no longer leads where it did, mends the one link that crosses the block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/locate.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

// What the rebuild laid out: the target's positions S, C, T, the old block's length L
// and the new block's length N.
struct RebuildLayout {
  BlockPositions target;
  int64_t oldLength = 0;
  int64_t newLength = 0;
};

// A file to open by `name` that messages call `shown` (a temporary file whose name is
// a descriptor's path).
struct CheckedFile {
  const std::string& name;
  const std::string& shown;
};

// Locates and loads `file` again and compares it with what was written: the same
// blockStart and tailStart, a chainEnd of C - L + N (or C, when every byte between the
// two is 0xFF filler behind the new block), and the glyphs of `written` (codes, widths, height
// codes and the pixels inside each glyph's width and height). A mismatch or a file that does not
// locate or load is a refusal naming what broke; file failures are returned as they are.
// `chunkBuffer` is the locate's read buffer.
io::Status checkRebuiltFile(io::FileSystem& files, const CheckedFile& file,
                            const RebuildLayout& layout, const fontstore::FontTable& written,
                            std::span<uint8_t> chunkBuffer);

// Walks the target's header chain and returns the offset, from blockStart, of the
// header inside the block's first 1260 bytes whose link leads to a header at or behind
// the old block's end, when there is one whose link field the new block carries
// unchanged and which can move by N - L; nothing otherwise. `target` is open.
io::Result<std::optional<int>> findLinkToMend(io::File& target, const RebuildLayout& layout);

// Adds N - L to the link of the header at `headerOffset` in `block`, recomputing the
// checksum when the link lies in the range it covers.
void mendLink(std::vector<uint8_t>& block, int headerOffset, const RebuildLayout& layout);

}  // namespace codec
