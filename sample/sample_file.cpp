#include "sample/sample_file.h"

#include <cstring>
#include <string>

#include "codec/block_format.h"
#include "codec/rebuild.h"

namespace sample {

namespace {

constexpr size_t kFrontSize = 3000;
constexpr size_t kAfterBlock = 48;  // data between the block and the second header
constexpr size_t kBetweenHeaders = 64;
constexpr size_t kRoomToGrow = 4096;
constexpr size_t kTailSize = 2048;

void appendText(std::vector<uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// Bytes of no meaning to the fonts, but never 'P', so no stray signature appears.
void appendFiller(std::vector<uint8_t>& out, size_t count, uint8_t seed) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = static_cast<uint8_t>(seed + i * 7);
    out.push_back(b == 'P' || b == 0xFF ? 0x20 : b);
  }
}

void appendHeader(std::vector<uint8_t>& out, uint32_t nextOffset) {
  size_t at = out.size();
  appendFiller(out, codec::kChainHeaderSize, 0x41);
  if (nextOffset == codec::kChainEndMark) {
    // The tail scan starts at byte 16 of the last header; all 0xFF lets it pass.
    std::memset(out.data() + at + codec::kChainEndInHeader, 0xFF,
                codec::kChainHeaderSize - codec::kChainEndInHeader);
  }
  codec::writeBe24(out.data() + at + codec::kNextOffsetField, nextOffset);
}

}  // namespace

io::Result<std::vector<uint8_t>> makeSampleTarget(const SampleFonts& sample) {
  std::vector<uint8_t> head(codec::kSignature.begin(), codec::kSignature.end());
  appendFiller(head, codec::kRunRecordsOffset - head.size(), 0x11);
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    uint8_t* name = head.data() + codec::kFontHeadersOffset + codec::kFontHeaderSize * f +
                    codec::kFontNameField;
    const fontstore::FontName& n = sample.fonts[f].name;
    for (size_t i = 0; i < fontstore::kNameLength; ++i) name[i] = i < n.length ? n.chars[i] : 0;
  }
  std::vector<uint8_t> oldBlock = head;
  appendText(oldBlock, "-- sample end --");  // the 16-byte footer

  fontstore::FontTable fonts = sample.fonts;
  auto block = codec::encodeFontBlock(oldBlock, fonts, sample.trailer);
  if (!block.ok()) return block.status();

  std::vector<uint8_t> out;
  appendText(out, "FONTBLOCK SAMPLE DATA FILE\r\n");
  appendFiller(out, kFrontSize - out.size(), 0x03);
  const size_t blockStart = out.size();
  // The first header, inside the block's head, links to the second one behind the block.
  codec::writeBe24(block->data() + codec::kFirstChainHeader + codec::kNextOffsetField,
                   static_cast<uint32_t>(block->size() + kAfterBlock - codec::kFirstChainHeader));
  out.insert(out.end(), block->begin(), block->end());
  appendFiller(out, kAfterBlock, 0x61);
  appendHeader(out, codec::kChainHeaderSize + kBetweenHeaders);
  appendFiller(out, kBetweenHeaders, 0x71);
  appendHeader(out, codec::kChainEndMark);
  out.insert(out.end(), kRoomToGrow, 0xFF);
  // Keep the tail on a 16-byte boundary from the block so that nothing is rounded.
  while ((out.size() - blockStart) % 16 != 0) out.push_back(0xFF);
  appendText(out, "TAIL DATA");
  appendFiller(out, kTailSize, 0x05);
  return out;
}

}  // namespace sample
