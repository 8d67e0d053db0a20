#include "codec/rebuild.h"

#include <algorithm>
#include <optional>

#include "codec/block_format.h"
#include "codec/block_info.h"
#include "codec/rebuild_check.h"
#include "io/output_guard.h"
#include "io/replacing_file.h"

namespace codec {

using fontstore::FontTable;
using io::Result;
using io::Status;

namespace {

constexpr size_t kFillerPiece = kBitmapAreaSize;

struct Plan {
  std::vector<uint8_t> block;
  int64_t oldLength;
  int64_t fileSize;
};

// The refusal of a new block `growth` bytes longer than the old one (which may be 0 or
// less where there is no room at all) that does not fit before the tail.
Status noRoom(int64_t growth, const BlockPositions& pos) {
  const int64_t room = roomToGrow(pos);
  std::string s = "The new font block is ";
  if (growth == 0) {
    s += "as long as the old one";
  } else {
    s += std::to_string(growth > 0 ? growth : -growth) + " bytes " +
         (growth > 0 ? "longer" : "shorter") + " than the old one";
  }
  if (room < 0)
    return Status::refused(s + "; there is no room to grow into: " + noRoomReason(room));
  return Status::refused(s + "; there are only " + std::to_string(room) +
                         " bytes of 0xFF filler to grow into");
}

// Everything that can be refused, before anything is written.
Result<Plan> prepare(io::File& target, const std::string& targetName, const BlockPositions& pos,
                     FontTable& fonts, const fontstore::RunTableTrailer& trailer) {
  const int64_t s = pos.blockStart, c = pos.chainEnd, t = pos.tailStart;
  Plan plan;
  FB_ASSIGN_OR_RETURN(plan.fileSize, target.size(), "writeRebuiltFile: size");

  uint8_t field[2];
  FB_RETURN_IF_ERROR(target.seek(s + kLengthFieldOffset), "writeRebuiltFile: seek block length");
  FB_RETURN_IF_ERROR(target.read(field), "writeRebuiltFile: read block length");
  FB_ASSIGN_OR_RETURN(plan.oldLength, blockLengthFrom(field, targetName), "");
  if (s + plan.oldLength > c) {
    return Status::refused("The font block of " + targetName +
                           " overlaps its header chain; it cannot be rebuilt");
  }
  if (t > plan.fileSize) return tailPastEnd(targetName);

  std::vector<uint8_t> old(static_cast<size_t>(plan.oldLength));
  FB_RETURN_IF_ERROR(target.seek(s), "writeRebuiltFile: seek old block");
  FB_RETURN_IF_ERROR(target.read(old), "writeRebuiltFile: read old block");

  FB_ASSIGN_OR_RETURN(std::vector<uint8_t> block, encodeFontBlock(old, fonts, trailer), "");
  const int64_t n = static_cast<int64_t>(block.size());
  if (c + n - plan.oldLength > t - kFooterSize) return noRoom(n - plan.oldLength, pos);
  plan.block = std::move(block);
  return plan;
}

Status writeFiller(io::File& out, int64_t count) {
  std::vector<uint8_t> ff(static_cast<size_t>(std::min<int64_t>(count, kFillerPiece)), 0xFF);
  while (count > 0) {
    size_t piece = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(ff.size())));
    FB_RETURN_IF_ERROR(out.write(std::span<const uint8_t>(ff.data(), piece)), "");
    count -= static_cast<int64_t>(piece);
  }
  return Status();
}

// What differs from the target: the new block, the old block's successors behind it and
// the filler, from blockStart up to tailStart - 16. `out` is positioned at blockStart.
Status writeBlockToTail(io::File& target, io::File& out, const BlockPositions& pos,
                        const Plan& plan) {
  const int64_t s = pos.blockStart, l = plan.oldLength, c = pos.chainEnd, t = pos.tailStart;
  const int64_t n = static_cast<int64_t>(plan.block.size());
  std::vector<uint8_t> middleBuffer(kBitmapAreaSize);
  FB_RETURN_IF_ERROR(out.write(plan.block), "writeRebuiltFile: write block");
  FB_RETURN_IF_ERROR(target.seek(s + l), "writeRebuiltFile: seek middle");
  FB_RETURN_IF_ERROR(target.copyTo(out, c - s - l, middleBuffer),
                     "writeRebuiltFile: copy middle part");
  FB_RETURN_IF_ERROR(writeFiller(out, t - kFooterSize - (c - l + n)),
                     "writeRebuiltFile: write filler");
  return Status();
}

// Where the file system clones, `out` starts as a clone of the whole target (sharing its
// blocks, so the target stays as it is) and only what differs is written over it; the
// file is the same as the copy writes.
Status writeAll(io::File& target, io::File& out, const BlockPositions& pos, const Plan& plan,
                std::span<uint8_t> frame) {
  const int64_t s = pos.blockStart, t = pos.tailStart;
  FB_ASSIGN_OR_RETURN(const bool cloned, target.cloneTo(out), "writeRebuiltFile: clone target");
  if (cloned) {
    FB_RETURN_IF_ERROR(out.seek(s), "writeRebuiltFile: seek block");
    return writeBlockToTail(target, out, pos, plan);
  }
  const std::span<uint8_t> frontBuffer = frame.first(std::min(frame.size(), kChunkSize));
  FB_RETURN_IF_ERROR(target.seek(0), "writeRebuiltFile: seek front");
  FB_RETURN_IF_ERROR(target.copyTo(out, s, frontBuffer), "writeRebuiltFile: copy front part");
  FB_RETURN_IF_ERROR(writeBlockToTail(target, out, pos, plan), "");
  FB_RETURN_IF_ERROR(target.seek(t - kFooterSize), "writeRebuiltFile: seek tail");
  FB_RETURN_IF_ERROR(target.copyTo(out, plan.fileSize - (t - kFooterSize), frontBuffer),
                     "writeRebuiltFile: copy tail");
  return Status();
}

// Writes the rebuilt file to a temporary file, checks it and then flushes it; the caller
// renames it. A refusal is the check's finding. The check comes before the flush, which
// then finds most of the file on the disk already (the writes start the device write as
// they go) and is not spent on a file that fails its check.
Status writeAndCheck(io::FileSystem& files, io::File& target, io::ReplacingFile& out,
                     const BlockPositions& pos, const Plan& plan, const FontTable& written,
                     std::span<uint8_t> copyBuffer) {
  FB_RETURN_IF_ERROR(writeAll(target, out.file(), pos, plan, copyBuffer), "");
  const RebuildLayout layout{pos, plan.oldLength, static_cast<int64_t>(plan.block.size())};
  Status checked =
      checkRebuiltFile(files, {out.temporaryName(), out.shownName()}, layout, written, copyBuffer);
  if (checked.isFileError()) return checked.at("writeRebuiltFile: check");
  if (!checked.ok()) return checked;
  FB_RETURN_IF_ERROR(out.finish(), "writeRebuiltFile");
  return Status();
}

// Writes the rebuilt file to a temporary file beside `outName` and checks it. The bytes
// behind the block are copied as they are, so a header link that crosses the block from
// its head goes stale when the block changes length. The file as written is checked
// first; only when it does not locate and load as it should is that one link moved by
// N - L, and the file written and checked again. Returns the finished temporary file
// that checked out, for the caller to commit.
Result<io::ReplacingFile> writeChecked(io::FileSystem& files, io::File& target,
                                       const std::string& outName, const BlockPositions& positions,
                                       Plan& plan, const FontTable& written,
                                       std::span<uint8_t> copyBuffer) {
  const RebuildLayout layout{positions, plan.oldLength, static_cast<int64_t>(plan.block.size())};
  std::string finding;
  std::optional<int> mended;
  for (;;) {
    FB_ASSIGN_OR_RETURN(io::ReplacingFile out, io::ReplacingFile::begin(files, outName),
                        "writeRebuiltFile");
    Status s = writeAndCheck(files, target, out, positions, plan, written, copyBuffer);
    if (s.isFileError()) return s;
    if (s.ok()) return out;
    out.abandon();
    if (mended) {
      finding += "; after mending the header link at block offset " + std::to_string(*mended) +
                 ", " + s.text();
      break;
    }
    finding = s.text();
    FB_ASSIGN_OR_RETURN(const std::optional<int> link, findLinkToMend(target, layout),
                        "writeRebuiltFile: mend header chain");
    if (!link) break;
    mendLink(plan.block, *link, layout);
    mended = link;
  }
  return Status::refused("The rebuilt file " + outName + " failed its own check: " + finding +
                         "; nothing was replaced");
}

}  // namespace

Status writeRebuiltFile(io::FileSystem& files, const std::string& targetName,
                        const std::string& outName, const BlockPositions& positions,
                        FontTable& fonts, const fontstore::RunTableTrailer& trailer,
                        std::span<uint8_t> copyBuffer) {
  Status s = io::refuseSameFile(files, outName, targetName, "The rebuilt file's name");
  if (!s.ok()) return s;
  // Work on a copy so that a refusal or a failure leaves the row offsets as they were.
  FontTable staged = fonts;
  auto rebuild = [&](io::File& target) -> Result<io::ReplacingFile> {
    FB_ASSIGN_OR_RETURN(Plan plan, prepare(target, targetName, positions, staged, trailer), "");
    return writeChecked(files, target, outName, positions, plan, staged, copyBuffer);
  };
  // The target is closed, and the close checked, before the output replaces anything.
  FB_ASSIGN_OR_RETURN(
      io::ReplacingFile out,
      io::withExistingFile(files, targetName, "writeRebuiltFile: open " + targetName,
                           "writeRebuiltFile: close " + targetName, rebuild),
      "");
  FB_RETURN_IF_ERROR(out.commit(), "writeRebuiltFile");
  fonts = std::move(staged);
  return Status();
}

}  // namespace codec
