#include "room/room_plan.h"

#include <span>
#include <vector>

#include "codec/block_format.h"
#include "codec/block_info.h"
#include "codec/encode.h"

namespace room {

io::Result<int64_t> blockBudget(io::FileSystem& files, const std::string& targetName,
                                const codec::BlockPositions& positions) {
  FB_ASSIGN_OR_RETURN(const codec::BlockInfo info,
                      codec::readBlockInfo(files, targetName, positions), "");
  return int64_t{info.length} + codec::roomToGrow(positions);
}

io::Result<int64_t> encodedLength(const fontstore::FontTable& fonts,
                                  const fontstore::RunTableTrailer& trailer) {
  // The block's length does not depend on the old block's head and footer, which the
  // encoder only copies.
  const std::vector<uint8_t> oldBlock(codec::kRunRecordsOffset + codec::kFooterSize, 0);
  fontstore::FontTable copy = fonts;
  FB_ASSIGN_OR_RETURN(const std::vector<uint8_t> block,
                      codec::encodeFontBlock(oldBlock, copy, trailer), "");
  return static_cast<int64_t>(block.size());
}

size_t glyphsThatFit(const fontstore::FontTable& fonts, size_t font,
                     const fontstore::RunTableTrailer& trailer, int64_t budget) {
  fontstore::FontTable trial = fonts;
  auto fits = [&](size_t kept) {
    trial[font].glyphCount = static_cast<uint16_t>(kept);
    auto length = encodedLength(trial, trailer);
    return length.ok() && *length <= budget;
  };
  // A glyph more never makes the block shorter: it joins a run or starts one, and adds
  // its rows to a section. So the glyphs that fit are a prefix, found by halving.
  size_t lo = 0;                                               // fits, or 0
  size_t hi = fontstore::glyphsInUse(fonts[font]).size() + 1;  // does not fit
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::string fittingText(const fontstore::FontTable& fonts, size_t font, size_t kept) {
  const std::span<const fontstore::Glyph> glyphs = fontstore::glyphsInUse(fonts[font]);
  const std::string which = " of font " + std::to_string(font) + ", ";
  const std::string first = fontstore::codeText(glyphs[0].code);
  if (kept == 0) return "not even the first code" + which + first + ", would fit";
  if (kept == 1) return "only the first code" + which + first + ", would fit";
  return "the first " + std::to_string(kept) + " codes" + which + first + "-" +
         fontstore::codeText(glyphs[kept - 1].code) + ", would fit";
}

}  // namespace room
