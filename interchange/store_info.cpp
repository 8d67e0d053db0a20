#include "interchange/store_info.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "interchange/printable.h"

namespace interchange {

namespace {

std::string latin1ToUtf8(const uint8_t* bytes, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += static_cast<char>(0xC0 | b >> 6);
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string hex32(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

std::string joinSet(const std::set<int>& values) {
  std::string s;
  for (int v : values) s += (s.empty() ? "" : ", ") + std::to_string(v);
  return s.empty() ? "-" : s;
}

}  // namespace

std::string infoText(const std::string& name, const LoadedTarget& t,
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
  const int64_t room = int64_t{p.tailStart} - 16 - p.chainEnd;
  s += "Room to grow:  " + std::to_string(room) + " bytes of 0xFF filler\n";
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const fontstore::Font& font = t.fonts[f];
    std::set<int> widths, heights;
    for (int i = 0; i < font.glyphCount; ++i) {
      widths.insert(font.glyphs[static_cast<size_t>(i)].width);
      heights.insert(fontstore::glyphHeight(font.glyphs[static_cast<size_t>(i)]));
    }
    const std::string shown =
        printable(std::string_view(reinterpret_cast<const char*>(font.name.chars.data()),
                                   std::min<size_t>(font.name.length, font.name.chars.size())));
    s += "Font " + std::to_string(f) + " \"" +
         latin1ToUtf8(reinterpret_cast<const uint8_t*>(shown.data()), shown.size()) +
         "\": " + std::to_string(font.glyphCount) + " glyphs in " +
         std::to_string(block.runCounts[static_cast<size_t>(f)]) + " runs; widths " +
         joinSet(widths) + "; heights " + joinSet(heights) + "\n";
  }
  return s;
}

nlohmann::ordered_json storeJson(const fontstore::FontTable& fonts,
                                 const fontstore::RunTableTrailer& trailer,
                                 const codec::BlockPositions* positions, bool withRowOffsets) {
  nlohmann::ordered_json j;
  if (positions) {
    j["blockStart"] = positions->blockStart;
    j["chainEnd"] = positions->chainEnd;
    j["tailStart"] = positions->tailStart;
  }
  j["fonts"] = nlohmann::ordered_json::array();
  for (const fontstore::Font& font : fonts) {
    nlohmann::ordered_json jf;
    size_t length =
        font.name.length <= fontstore::kNameLength ? font.name.length : fontstore::kNameLength;
    jf["name"] = latin1ToUtf8(font.name.chars.data(), length);
    jf["glyphs"] = nlohmann::ordered_json::array();
    const int count =
        font.glyphCount <= fontstore::kMaxGlyphs ? font.glyphCount : fontstore::kMaxGlyphs;
    for (int i = 0; i < count; ++i) {
      const fontstore::Glyph& g = font.glyphs[static_cast<size_t>(i)];
      nlohmann::ordered_json jg;
      jg["code"] = g.code;
      if (withRowOffsets) jg["rowOffset"] = g.rowOffset;
      jg["width"] = g.width;
      jg["heightCode"] = g.heightCode;
      jg["rows"] = std::vector<uint16_t>(g.rows, g.rows + fontstore::kGlyphRows);
      jf["glyphs"].push_back(std::move(jg));
    }
    j["fonts"].push_back(std::move(jf));
  }
  std::string hex;
  for (uint8_t b : trailer) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", b);
    hex += buf;
  }
  j["trailer"] = hex;
  return j;
}

}  // namespace interchange
