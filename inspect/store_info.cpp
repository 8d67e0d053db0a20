/*
 * Describes a loaded font store as text for people or as JSON. Positions and fonts come from the
 * store, checksums and run counts from the block info the caller passes in, and byte sizes from
 * codec::encodedBytes; when that fails, the sizes are left out and the rest is still given.
 * infoJson starts from storeJson's object and moves or copies its parts into a fuller one with its
 * own key order.
 */
#include "inspect/store_info.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "codec/encode.h"
#include "inspect/glyph_json.h"
#include "io/printable.h"

namespace inspect {

// Each Latin-1 byte is the code point of its character, so bytes below 0x80 stay as they are and
// the others become two bytes. No input is refused, and the output is at most twice as long.
std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Unsigned first: where char is signed, bytes from 0x80 up are negative and would pass the
    // test below as ASCII.
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // The top two bits go in the first byte and the low six in the second. 0xE9 gives 0xC0 | 3 =
      // 0xC3, then 0x80 | 0x29 = 0xA9. The shift binds tighter than the |.
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

namespace {

std::string hex32(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Sets, so each size is listed once and in ascending order, whatever the order of the glyphs.
struct SizesUsed {
  std::set<int> widths, heights;
};

SizesUsed sizesUsed(const fontstore::Font& font) {
  SizesUsed used;
  for (const fontstore::Glyph& g : fontstore::glyphsInUse(font)) {
    used.widths.insert(g.width);
    used.heights.insert(fontstore::glyphHeight(g));
  }
  return used;
}

std::string joinSet(const std::set<int>& values) {
  std::string s;
  // The separator depends on what is already in `s`: 3 and 5 give "3, 5". A font with no glyphs in
  // use gives "-", so its line has no blank.
  for (int v : values) s += (s.empty() ? "" : ", ") + std::to_string(v);
  return s.empty() ? "-" : s;
}

}  // namespace

namespace {

// A line for each font: its name, glyph count (and, from a block, run count), widths and
// heights, and when `bytes` is given the bytes it takes in the encoded block.
std::string fontLines(const fontstore::FontTable& fonts, const codec::BlockInfo* block,
                      const codec::EncodedBytes* bytes = nullptr) {
  std::string s;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const fontstore::Font& font = fonts[f];
    const SizesUsed used = sizesUsed(font);
    // Control bytes are escaped before the name is turned into UTF-8. The run count and the byte
    // count each appear only when their pointer is given.
    s += "Font " + std::to_string(f) + " \"" + latin1ToUtf8(io::printable(font.name.str())) +
         "\": " + std::to_string(font.glyphCount) + " glyphs" +
         (block ? " in " + std::to_string(block->runCounts[f]) + " runs" : "") + "; widths " +
         joinSet(used.widths) + "; heights " + joinSet(used.heights) +
         (bytes ? "; " + std::to_string(bytes->fontBytes[f]) + " bytes in the block" : "") + "\n";
  }
  return s;
}

// What the block holds besides the fonts, and the length a rebuild gives the store
// where that is not the block's length now (the fonts' bytes are the rebuilt block's).
std::string partsLines(const codec::EncodedBytes& bytes, int32_t blockLength) {
  std::string s = "Fixed parts:   " + std::to_string(bytes.fixedBytes) +
                  " bytes (head, run table trailer, width records, footer), " +
                  std::to_string(bytes.fillerBytes) + " bytes of section filler\n";
  // Left out when a rebuild keeps the length. A block of 5000 bytes that would encode to 4990 gets
  // the line with 4990.
  if (bytes.total() != blockLength)
    s += "Rebuilt block: " + std::to_string(bytes.total()) + " bytes\n";
  return s;
}

}  // namespace

std::string infoText(const std::string& name, const storefile::LoadedStore& t,
                     const codec::BlockInfo& block) {
  const auto& p = t.positions;
  std::string s;
  s += "Target file:   " + name + "\n";
  s += "Block start:   " + std::to_string(p.blockStart) + "\n";
  s += "Chain end:     " + std::to_string(p.chainEnd) + "\n";
  s += "Tail start:    " + std::to_string(p.tailStart) + "\n";
  s += "Block length:  " + std::to_string(block.length) + " bytes\n";
  s += "Checksum:      stored " + hex32(block.storedChecksum) + ", computed " +
       hex32(block.computedChecksum) +
       (block.storedChecksum == block.computedChecksum ? " (match)\n" : " (MISMATCH)\n");
  // Below 0 means no room, and noRoomReason puts that same value into words. 0 is not negative and
  // prints as "0 bytes".
  const int64_t room = codec::roomToGrow(p);
  s += "Room to grow:  " +
       (room < 0 ? "none; " + codec::noRoomReason(room)
                 : std::to_string(room) + " bytes of 0xFF filler") +
       "\n";
  auto bytes = codec::encodedBytes(t.fonts);
  // Without the encoded sizes the fonts are still listed, with their run counts but no byte
  // counts, and the lines on the fixed parts are dropped.
  if (!bytes.ok()) return s + fontLines(t.fonts, &block);
  return s + fontLines(t.fonts, &block, &*bytes) + partsLines(*bytes, block.length);
}

std::string dumpInfoText(const std::string& name, const fontstore::FontTable& fonts) {
  // A dump is listed from its fonts alone, so the lines have no run counts or block bytes.
  return "Dump file:     " + name + "\n" + fontLines(fonts, nullptr);
}

nlohmann::ordered_json storeJson(const fontstore::FontTable& fonts,
                                 const fontstore::RunTableTrailer& trailer,
                                 const codec::BlockPositions* positions, bool withRowOffsets) {
  nlohmann::ordered_json j;
  // With null the three position keys are absent, not null.
  if (positions) {
    j["blockStart"] = positions->blockStart;
    j["chainEnd"] = positions->chainEnd;
    j["tailStart"] = positions->tailStart;
  }
  j["fonts"] = nlohmann::ordered_json::array();
  for (const fontstore::Font& font : fonts) {
    nlohmann::ordered_json jf;
    jf["name"] = latin1ToUtf8(font.name.str());
    jf["glyphs"] = nlohmann::ordered_json::array();
    for (const fontstore::Glyph& g : fontstore::glyphsInUse(font))
      jf["glyphs"].push_back(glyphJson(g, {.rowOffset = withRowOffsets, .rows = true}));
    j["fonts"].push_back(std::move(jf));
  }
  // Two digits for each byte, zeros kept, so byte i stands at character 2 * i: 0x0A gives "0a".
  // The buffer holds the two digits and the ending null.
  std::string hex;
  for (uint8_t b : trailer) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  j["trailer"] = hex;
  return j;
}

nlohmann::ordered_json infoJson(const std::string& name, const storefile::LoadedStore& t,
                                const io::Result<codec::BlockInfo>& block) {
  // Passing the positions matters: the loop below reads those three keys, and [] on a missing key
  // would add a null.
  nlohmann::ordered_json store = storeJson(t.fonts, t.trailer, &t.positions, false);
  nlohmann::ordered_json j;
  j["target"] = name;
  for (const char* key : {"blockStart", "chainEnd", "tailStart"}) j[key] = store[key];
  if (block.ok()) {
    const codec::BlockInfo& b = block.value();
    j["blockLength"] = b.length;
    j["checksum"] = {{"stored", b.storedChecksum},
                     {"computed", b.computedChecksum},
                     {"match", b.storedChecksum == b.computedChecksum}};
  } else {
    // A block that cannot be read is noted here and does not end the report. The length, checksum
    // and run counts are then missing, so readers of the JSON must not expect those keys.
    j["blockError"] = io::reportWithWords(block.status());
  }
  // The plain number, negative when there is no room, where infoText gives the reason in words.
  j["roomToGrow"] = codec::roomToGrow(t.positions);
  auto bytes = codec::encodedBytes(t.fonts);
  if (bytes.ok()) {
    j["fixedBytes"] = bytes->fixedBytes;
    j["fillerBytes"] = bytes->fillerBytes;
    j["rebuiltLength"] = bytes->total();
  }
  j["fonts"] = nlohmann::ordered_json::array();
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const SizesUsed used = sizesUsed(t.fonts[f]);
    // A reference into `store`, so that the glyph list can be moved out below and not copied. This
    // relies on storeJson listing the fonts in index order.
    nlohmann::ordered_json& stored = store["fonts"][f];
    nlohmann::ordered_json jf;
    jf["name"] = stored["name"];
    jf["glyphCount"] = t.fonts[f].glyphCount;
    if (block.ok()) jf["runs"] = block.value().runCounts[f];
    jf["widths"] = used.widths;
    jf["heights"] = used.heights;
    if (bytes.ok()) jf["blockBytes"] = bytes->fontBytes[f];
    // After this the font's entry in `store` has lost its glyphs; only the trailer is still read
    // from there.
    jf["glyphs"] = std::move(stored["glyphs"]);
    j["fonts"].push_back(std::move(jf));
  }
  j["trailer"] = store["trailer"];
  return j;
}

}  // namespace inspect
