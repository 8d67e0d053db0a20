#include "codec/rebuild.h"

#include <algorithm>
#include <array>
#include <optional>

#include "codec/block_format.h"
#include "codec/rebuild_check.h"
#include "io/replacing_file.h"

namespace codec {

using fontstore::FontTable;
using fontstore::Glyph;
using io::Result;
using io::Status;

namespace {

// Glyphs of one width from the four fonts share a section, in this font order.
constexpr int kSectionFontOrder[fontstore::kFontCount] = {0, 2, 1, 3};
constexpr size_t kFillerPiece = kBitmapAreaSize;

Status checkStore(const FontTable& fonts) {
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    const fontstore::Font& font = fonts[f];
    if (font.glyphCount == 0) return Status::refused("Font " + std::to_string(f) + " has no glyphs; a rebuild needs at least one");
    for (int i = 0; i < font.glyphCount; ++i) {
      const Glyph& g = font.glyphs[static_cast<size_t>(i)];
      if (g.width < kMinWidth || g.width > kMaxWidth) {
        return Status::refused("Glyph " + fontstore::codeText(g.code) + " of font " + std::to_string(f) + " has width " +
                               std::to_string(g.width) + "; a rebuild needs widths 2 to 13");
      }
    }
  }
  return Status();
}

std::vector<RunRecord> cutRuns(const fontstore::Font& font, const std::vector<uint16_t>& rowOffsets) {
  const auto& heights = fontstore::heightTable();
  std::vector<RunRecord> runs;
  int i = 0;
  while (i < font.glyphCount) {
    const Glyph& first = font.glyphs[static_cast<size_t>(i)];
    int j = i + 1;
    while (j < font.glyphCount && j - i < kMaxRunCodes) {
      const Glyph& g = font.glyphs[static_cast<size_t>(j)];
      if (g.width != first.width || g.heightCode != first.heightCode ||
          g.code != static_cast<uint16_t>(first.code + (j - i))) {
        break;
      }
      ++j;
    }
    RunRecord run;
    run.firstCode = first.code;
    run.lastCode = font.glyphs[static_cast<size_t>(j - 1)].code;
    run.startRow = rowOffsets[static_cast<size_t>(i)];
    run.widthCode = static_cast<uint8_t>(first.width - kMinWidth);
    run.notSixRows = heights[first.heightCode] != 6;
    run.heightCode = first.heightCode;
    runs.push_back(run);
    i = j;
  }
  return runs;
}

}  // namespace

Result<std::vector<uint8_t>> encodeFontBlock(std::span<const uint8_t> oldBlock, FontTable& fonts,
                                             const fontstore::RunTableTrailer& trailer) {
  FB_RETURN_IF_ERROR(checkStore(fonts), "");
  const auto& heights = fontstore::heightTable();

  // Bitmaps: one section per width, each padded to 8 rows and then to 4 bytes.
  std::vector<uint16_t> rowOffsets[fontstore::kFontCount];
  for (int f = 0; f < fontstore::kFontCount; ++f) rowOffsets[f].assign(fonts[f].glyphCount, 0);
  std::vector<uint8_t> area;
  std::array<uint8_t, kWidthRecordsSize> widthRecords{};
  size_t a = 0;
  for (int w = kMinWidth; w <= kMaxWidth; ++w) {
    size_t rows = 0;
    for (const fontstore::Font& font : fonts) {
      for (int i = 0; i < font.glyphCount; ++i) {
        const Glyph& g = font.glyphs[static_cast<size_t>(i)];
        if (g.width == w) rows += heights[g.heightCode];
      }
    }
    area.resize(a + (rows + 7) / 8 * static_cast<size_t>(w) + 4, 0);

    uint32_t p = 0;
    for (int f : kSectionFontOrder) {
      const fontstore::Font& font = fonts[f];
      for (int i = 0; i < font.glyphCount; ++i) {
        const Glyph& g = font.glyphs[static_cast<size_t>(i)];
        if (g.width != w) continue;
        rowOffsets[f][static_cast<size_t>(i)] = static_cast<uint16_t>(p);
        const int h = heights[g.heightCode];
        for (int m = 0; m < h; ++m) {
          uint8_t* group = area.data() + a + (p + static_cast<uint32_t>(m)) / 8 * static_cast<uint32_t>(w);
          const uint8_t bit = static_cast<uint8_t>(1u << ((p + static_cast<uint32_t>(m)) % 8));
          for (int x = 0; x < w; ++x) {
            if (g.rows[m] & (1u << x)) group[x] |= bit;
          }
        }
        p += static_cast<uint32_t>(h);
      }
    }
    p = (p + 7) / 8 * 8;

    uint8_t* record = widthRecords.data() + (w - kMinWidth) * kWidthRecordSize;
    const size_t distance = static_cast<size_t>(kWidthRecordSize * (kMaxWidth + 1 - w)) + a;
    if (distance > 0xFFFF || p > 0xFFFF) {
      return Status::refused("The fonts' bitmaps are too large for the font block's 16-bit fields");
    }
    writeBe16(record + 2, static_cast<uint16_t>(distance));
    record[5] = 1;
    record[7] = static_cast<uint8_t>(w);
    writeBe16(record + 10, static_cast<uint16_t>(p));
    a += p / 8 * static_cast<size_t>(w);
    a = (a + 3) / 4 * 4;
  }

  std::vector<RunRecord> runs[fontstore::kFontCount];
  size_t runTotal = 0;
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    runs[f] = cutRuns(fonts[f], rowOffsets[f]);
    runTotal += runs[f].size();
  }

  const size_t n = static_cast<size_t>(kFixedBlockSize) + kRunRecordSize * runTotal + a;
  if (n - kLengthFieldBase > 0xFFFF) {
    return Status::refused("The new font block would be " + std::to_string(n) +
                           " bytes long, more than its 16-bit length field can hold");
  }

  std::vector<uint8_t> block(n);
  std::copy_n(oldBlock.begin(), kRunRecordsOffset, block.begin());
  writeBe16(block.data() + kLengthFieldOffset, static_cast<uint16_t>(n - kLengthFieldBase));
  uint8_t* out = block.data() + kRunRecordsOffset;
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    writeBe16(block.data() + kFontHeadersOffset + kFontHeaderSize * f + kLastRunIndexField,
              static_cast<uint16_t>(runs[f].size() - 1));
    for (const RunRecord& r : runs[f]) {
      encodeRunRecord(r, out);
      out += kRunRecordSize;
    }
  }
  out = std::copy(trailer.begin(), trailer.end(), out);
  out = std::copy(widthRecords.begin(), widthRecords.end(), out);
  out = std::copy_n(area.begin(), a, out);
  std::copy(oldBlock.end() - kFooterSize, oldBlock.end(), out);
  writeBe32(block.data() + kChecksumOffset, blockChecksum(block));

  for (int f = 0; f < fontstore::kFontCount; ++f) {
    for (size_t i = 0; i < rowOffsets[f].size(); ++i) fonts[f].glyphs[i].rowOffset = rowOffsets[f][i];
  }
  return block;
}

namespace {

struct Plan {
  std::vector<uint8_t> block;
  int64_t oldLength;
  int64_t fileSize;
};

// Everything that can be refused, before anything is written.
Result<Plan> prepare(io::File& target, const std::string& targetName, const BlockPositions& pos,
                     FontTable& fonts, const fontstore::RunTableTrailer& trailer) {
  const int64_t s = pos.blockStart, c = pos.chainEnd, t = pos.tailStart;
  Plan plan;
  FB_ASSIGN_OR_RETURN(plan.fileSize, target.size(), "writeRebuiltFile: size");

  uint8_t field[2];
  FB_RETURN_IF_ERROR(target.seek(s + kLengthFieldOffset), "writeRebuiltFile: seek block length");
  FB_RETURN_IF_ERROR(target.read(field), "writeRebuiltFile: read block length");
  // The old length is a 16-bit sum, as the block's own arithmetic has it.
  plan.oldLength = static_cast<uint16_t>(readBe16(field) + kLengthFieldBase);
  if (plan.oldLength < kFixedBlockSize) {
    return Status::refused("The font block of " + targetName + " gives its length as " +
                           std::to_string(plan.oldLength) + " bytes, less than a block's fixed part");
  }
  if (s + plan.oldLength > c) {
    return Status::refused("The font block of " + targetName + " overlaps its header chain; it cannot be rebuilt");
  }
  if (t > plan.fileSize) {
    return Status::refused("The font block's tail position lies past the end of " + targetName);
  }

  std::vector<uint8_t> old(static_cast<size_t>(plan.oldLength));
  FB_RETURN_IF_ERROR(target.seek(s), "writeRebuiltFile: seek old block");
  FB_RETURN_IF_ERROR(target.read(old), "writeRebuiltFile: read old block");

  FB_ASSIGN_OR_RETURN(std::vector<uint8_t> block, encodeFontBlock(old, fonts, trailer), "");
  const int64_t n = static_cast<int64_t>(block.size());
  if (c + n - plan.oldLength > t - kFooterSize) {
    return Status::refused("The new font block is " + std::to_string(n - plan.oldLength) +
                           " bytes longer than the old one; there are only " +
                           std::to_string(t - kFooterSize - c) + " bytes of 0xFF filler to grow into");
  }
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

Status copyAll(io::File& target, io::File& out, const BlockPositions& pos, const Plan& plan,
               std::span<uint8_t> frame) {
  const int64_t s = pos.blockStart, l = plan.oldLength, c = pos.chainEnd, t = pos.tailStart;
  const int64_t n = static_cast<int64_t>(plan.block.size());
  const std::span<uint8_t> frontBuffer = frame.first(std::min(frame.size(), kChunkSize));
  std::vector<uint8_t> middleBuffer(kBitmapAreaSize);

  FB_RETURN_IF_ERROR(target.seek(0), "writeRebuiltFile: seek front");
  FB_RETURN_IF_ERROR(target.copyTo(out, s, frontBuffer), "writeRebuiltFile: copy front part");
  FB_RETURN_IF_ERROR(out.write(plan.block), "writeRebuiltFile: write block");
  FB_RETURN_IF_ERROR(target.seek(s + l), "writeRebuiltFile: seek middle");
  FB_RETURN_IF_ERROR(target.copyTo(out, c - s - l, middleBuffer), "writeRebuiltFile: copy middle part");
  FB_RETURN_IF_ERROR(writeFiller(out, t - kFooterSize - (c - l + n)), "writeRebuiltFile: write filler");
  FB_RETURN_IF_ERROR(target.seek(t - kFooterSize), "writeRebuiltFile: seek tail");
  FB_RETURN_IF_ERROR(target.copyTo(out, plan.fileSize - (t - kFooterSize), frontBuffer),
                     "writeRebuiltFile: copy tail");
  return Status();
}

// Writes the rebuilt file to a temporary file and checks it; the caller renames it.
// A refusal is the check's finding.
Status writeAndCheck(io::FileSystem& files, io::File& target, io::ReplacingFile& out,
                     const BlockPositions& pos, const Plan& plan, const FontTable& written,
                     std::span<uint8_t> copyBuffer) {
  FB_RETURN_IF_ERROR(copyAll(target, out.file(), pos, plan, copyBuffer), "");
  FB_RETURN_IF_ERROR(out.finish(), "writeRebuiltFile");
  const RebuildLayout layout{pos, plan.oldLength, static_cast<int64_t>(plan.block.size())};
  Status checked = checkRebuiltFile(files, out.temporaryName(), layout, written, copyBuffer);
  if (checked.isFileError()) return checked.at("writeRebuiltFile: check");
  return checked;
}

// Writes the rebuilt file to a temporary file beside `outName` and checks it. The bytes
// behind the block are copied as they are, so a header link that crosses the block from
// its head goes stale when the block changes length. The file as written is checked
// first; only when it does not locate and load as it should is that one link moved by
// N - L, and the file written and checked again. Returns the finished temporary file
// that checked out, for the caller to commit.
Result<io::ReplacingFile> writeChecked(io::FileSystem& files, io::File& target, const std::string& outName,
                                       const BlockPositions& positions, Plan& plan, const FontTable& written,
                                       std::span<uint8_t> copyBuffer) {
  const RebuildLayout layout{positions, plan.oldLength, static_cast<int64_t>(plan.block.size())};
  std::string finding;
  std::optional<int> mended;
  for (;;) {
    FB_ASSIGN_OR_RETURN(io::ReplacingFile out, io::ReplacingFile::begin(files, outName), "writeRebuiltFile");
    Status s = writeAndCheck(files, target, out, positions, plan, written, copyBuffer);
    if (s.isFileError()) return s;
    if (s.ok()) return out;
    out.abandon();
    if (mended) {
      finding += "; after mending the header link at block offset " + std::to_string(*mended) + ", " + s.text();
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

Status writeRebuiltFile(io::FileSystem& files, const std::string& targetName, const std::string& outName,
                        const BlockPositions& positions, FontTable& fonts, const fontstore::RunTableTrailer& trailer,
                        std::span<uint8_t> copyBuffer) {
  if (files.sameFile(outName, targetName)) {
    return Status::refused("The rebuilt file's name " + outName + " denotes the target file itself; nothing written");
  }
  // Work on a copy so that a refusal or a failure leaves the row offsets as they were.
  FontTable staged = fonts;
  FB_ASSIGN_OR_RETURN(io::ReplacingFile out,
                      io::withExistingFile(files, targetName, "writeRebuiltFile: open " + targetName,
                                           "writeRebuiltFile: close " + targetName,
                                           [&](io::File& target) -> Result<io::ReplacingFile> {
                                             FB_ASSIGN_OR_RETURN(Plan plan,
                                                                 prepare(target, targetName, positions, staged, trailer),
                                                                 "");
                                             return writeChecked(files, target, outName, positions, plan, staged,
                                                                 copyBuffer);
                                           }),
                      "");
  FB_RETURN_IF_ERROR(out.commit(), "writeRebuiltFile");
  fonts = std::move(staged);
  return Status();
}

}  // namespace codec
