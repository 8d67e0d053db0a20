#include "codec/rebuild_check.h"

#include <algorithm>

#include "codec/block_format.h"
#include "codec/header_chain.h"
#include "codec/load.h"

namespace codec {

using fontstore::FontTable;
using fontstore::Glyph;
using io::Result;
using io::Status;

namespace {

Status compareGlyphs(const FontTable& written, const FontTable& loaded) {
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    if (loaded[f].glyphCount != written[f].glyphCount) {
      return Status::refused("font " + std::to_string(f) + " reads back with " +
                             std::to_string(loaded[f].glyphCount) + " glyphs instead of " +
                             std::to_string(written[f].glyphCount));
    }
    for (size_t i = 0; i < written[f].glyphCount; ++i) {
      const Glyph& w = written[f].glyphs[i];
      const Glyph& r = loaded[f].glyphs[i];
      if (!fontstore::sameVisibleGlyph(w, r)) {
        return Status::refused("glyph " + std::to_string(i) + " (code " +
                               fontstore::codeText(w.code) + ") of font " + std::to_string(f) +
                               " reads back differently");
      }
    }
  }
  return Status();
}

// True when bytes [from, to) of the file are all 0xFF.
Result<bool> allFiller(io::FileSystem& files, const CheckedFile& checked, int64_t from,
                       int64_t to) {
  auto check = [&](io::File& file) -> Result<bool> {
    std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
    FB_RETURN_IF_ERROR(file.seek(from), "seek filler");
    FB_RETURN_IF_ERROR(file.read(bytes), "read filler");
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xFF; });
  };
  return io::withExistingFile(files, checked.name, "open " + checked.shown,
                              "close " + checked.shown, check);
}

// The new block carries the old head's bytes unchanged except the checksum, the length
// field and the four run counts; a link on one of those cannot be mended.
bool linkFieldCarried(int headerOffset) {
  const int from = headerOffset + kNextOffsetField, to = from + 3;
  auto overlaps = [&](int a, int b) { return from < b && a < to; };
  if (to > kRunRecordsOffset) return false;
  if (overlaps(kChecksumOffset, kChecksumOffset + 4) ||
      overlaps(kLengthFieldOffset, kLengthFieldOffset + 2)) {
    return false;
  }
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const int field =
        kFontHeadersOffset + kFontHeaderSize * static_cast<int>(f) + kLastRunIndexField;
    if (overlaps(field, field + 2)) return false;
  }
  return true;
}

}  // namespace

Status checkRebuiltFile(io::FileSystem& files, const CheckedFile& checked,
                        const RebuildLayout& layout, const FontTable& written,
                        std::span<uint8_t> chunkBuffer) {
  const std::string &name = checked.name, &shown = checked.shown;
  const int64_t s = layout.target.blockStart, c = layout.target.chainEnd,
                t = layout.target.tailStart;
  const int64_t moved = c - layout.oldLength + layout.newLength;

  FB_ASSIGN_OR_RETURN(std::unique_ptr<io::File> file, files.openExisting(name), "open " + shown);
  fontstore::RunTableTrailer header{};
  // The search starts at S, not at 0, and still finds what a search from 0 would:
  // - bytes 0 .. S-1 of the output are a copy of the target's, in which start-up's search
  //   completed no signature before the one ending at S+4, and whether the matcher
  //   completes one at a byte depends only on the bytes up to it; so none ends before S;
  // - none ends at S .. S+3 either, as a signature ends with 'V' and the block does not:
  //   it begins with 'P' 'P' 'M' 0x00 (were those bytes not written, the search from S
  //   would not find a signature at S, and the check refuses);
  // - from state 0 at S the matcher completes at S+4 exactly when bytes S .. S+4 are the
  //   signature, and so does the matcher of a search from 0, whose state at S is 0 or 2
  //   (the only states from which "PPM\0V" completes at its 'V'; from 2 the first 'P'
  //   falls back to 1).
  // So the output's first signature is at S if and only if the search from S finds it
  // there; what follows S is read as it always was.
  auto located =
      locateFontBlock(std::move(file), shown, chunkBuffer, header, HeaderPastEnd::kRefuse, s);
  if (!located.ok()) {
    if (located.status().isRefused())
      return Status::refused("locating it fails (" + located.status().text() + ")");
    return located.status();
  }
  if (located->blockStart != s) {
    return Status::refused("its font block is found at offset " +
                           std::to_string(located->blockStart) + " instead of " +
                           std::to_string(s));
  }
  if (located->chainEnd != moved) {
    // 0xFF bytes between the two ends belong to the filler only when they lie behind
    // the new block; inside it they are the block's own bytes.
    bool fillerBetween = false;
    if (located->chainEnd == c && std::min(c, moved) >= s + layout.newLength) {
      FB_ASSIGN_OR_RETURN(fillerBetween,
                          allFiller(files, checked, std::min(c, moved), std::max(c, moved)), "");
    }
    if (!fillerBetween) {
      return Status::refused("its header chain ends at offset " +
                             std::to_string(located->chainEnd) + " instead of " +
                             std::to_string(moved));
    }
  }
  if (located->tailStart != t) {
    return Status::refused("its tail is found at offset " + std::to_string(located->tailStart) +
                           " instead of " + std::to_string(t));
  }

  FontTable loaded;
  fontstore::allocateGlyphArrays(loaded);
  fontstore::RunTableTrailer trailer{};
  Status load = loadFonts(files, name, shown, static_cast<int32_t>(s), loaded, trailer);
  if (load.isRefused()) return Status::refused("loading it fails (" + load.text() + ")");
  if (!load.ok()) return load;
  return compareGlyphs(written, loaded);
}

Result<std::optional<int>> findLinkToMend(io::File& target, const RebuildLayout& layout) {
  const int64_t s = layout.target.blockStart, oldEnd = s + layout.oldLength;
  const int64_t delta = layout.newLength - layout.oldLength;
  if (delta == 0) return std::optional<int>();
  uint8_t header[kChainHeaderSize];
  HeaderChainWalk chain(target, s, header);
  // Links only go forward, so the walk leaves the head once and for all.
  while (chain.position() - s < kRunRecordsOffset) {
    FB_ASSIGN_OR_RETURN(const uint32_t link, chain.readLink(), "");
    if (link == kChainEndMark || link == 0) break;
    if (chain.position() + link >= oldEnd) {
      const int offset = static_cast<int>(chain.position() - s);
      const int64_t mended = int64_t{link} + delta;
      if (!linkFieldCarried(offset) || mended <= 0 || mended >= kChainEndMark) break;
      return std::optional<int>(offset);
    }
    chain.follow(link);
  }
  return std::optional<int>();
}

void mendLink(std::vector<uint8_t>& block, int headerOffset, const RebuildLayout& layout) {
  uint8_t* header = block.data() + headerOffset;
  const int64_t link = int64_t{decodeNextOffset(header)} + layout.newLength - layout.oldLength;
  encodeNextOffset(header, static_cast<uint32_t>(link));
  // A link at 592 lies before the checksummed range; one further on may not.
  if (headerOffset + kNextOffsetField + 3 > kChecksumStart) encodeBlockChecksum(block);
}

}  // namespace codec
