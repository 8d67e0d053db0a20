#include "fontfile/fnt.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fontfile/byte_cursor.h"
#include "fontfile/pe_resources.h"
#include "io/printable.h"

namespace fontfile {

using io::Result;
using io::Status;

namespace {

// FNT header, little-endian (the offsets of the fields read here):
// version(2)@0 size(4)@2 copyright(60)@6 type(2)@66 points(2)@68 vertRes(2)@70
// horizRes(2)@72 ascent(2)@74 internalLeading(2)@76 externalLeading(2)@78 italic(1)@80
// underline(1)@81 strikeOut(1)@82 weight(2)@83 charSet(1)@85 pixWidth(2)@86
// pixHeight(2)@88 pitchAndFamily(1)@90 avgWidth(2)@91 maxWidth(2)@93 firstChar(1)@95
// lastChar(1)@96 defaultChar(1)@97 breakChar(1)@98 widthBytes(2)@99 device(4)@101
// face(4)@105 bitsPointer(4)@109 bitsOffset(4)@113 reserved(1)@117; version 3.0 adds
// flags(4) aSpace(2) bSpace(2) cSpace(2) colorPointer(4) reserved(16).
// Then the character table: for each character width(2) offset(2 in 2.0, 4 in 3.0), the
// offset from the font's start to its bitmap: (width + 7) / 8 columns of pixHeight
// bytes each, the leftmost column first, bit 7 leftmost.
constexpr size_t kTableV2 = 118;
constexpr size_t kTableV3 = 148;
constexpr uint16_t kVersion2 = 0x200, kVersion3 = 0x300;
constexpr uint16_t kVectorType = 1;  // bit 0 of type
constexpr int kAnsiCharset = 0;
// The CHARSET_REGISTRY of a face whose codes are its character set's bytes (the set's
// number its CHARSET_ENCODING).
constexpr const char* kByteCharset = "MS-CHARSET";

// Windows-1252's bytes 0x80..0x9F as code points; 0 where it defines none.
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint16_t cp1252(uint8_t byte) {
  if (byte < 0x80 || byte > 0x9F) return byte;
  const uint16_t u = kCp1252High[static_cast<size_t>(byte - 0x80)];
  return u != 0 ? u : byte;  // Windows maps the undefined five to U+0081 etc.
}

// What a face is, for choosing one and for listing them.
struct FaceInfo {
  int pixHeight = 0;
  int charset = 0;
  std::string name;
};

std::string describe(const FaceInfo& f) {
  return std::to_string(f.pixHeight) + " px \"" + io::printable(f.name) + "\" charset " +
         std::to_string(f.charset);
}

// The face name at `offset` of `bytes`, NUL-terminated, or empty.
std::string cString(std::string_view bytes, uint32_t offset) {
  if (offset >= bytes.size()) return "";
  const std::string_view s = bytes.substr(offset);
  return std::string(s.substr(0, std::min(s.find('\0'), size_t{64})));
}

Result<FaceInfo> faceInfo(std::string_view bytes, const std::string& fileName) {
  ByteCursor c(bytes, 0, bytes.size());
  const uint16_t version = c.u16();
  c.skip(83);
  const uint8_t charset = c.u8();
  c.skip(2);
  const uint16_t pixHeight = c.u16();
  c.skip(15);
  const uint32_t face = c.u32();
  if (c.failed() || bytes.size() < kTableV2)
    return Status::refused(fileName + ": the FNT header is cut short");
  if (version != kVersion2 && version != kVersion3) {
    return Status::refused(fileName + ": an FNT font of version " + std::to_string(version >> 8) +
                           "." + std::to_string(version & 0xFF) +
                           "; only versions 2.0 and 3.0 are read");
  }
  return FaceInfo{pixHeight, charset, cString(bytes, face)};
}

// A glyph without columns keeps no rows: they could hold nothing.
RasterGlyph readGlyph(std::string_view bits, std::string name, int code, int width, int height,
                      int descent) {
  RasterGlyph g;
  g.name = std::move(name);
  g.encoding = code;
  g.dwidth = width;
  g.bbxWidth = width;
  g.bbxHeight = height;
  g.bbxY = -descent;
  const size_t columns = static_cast<size_t>(width + 7) / 8;
  if (columns > 0) g.bits.reserve(columns * static_cast<size_t>(height));
  for (size_t r = 0; columns > 0 && r < static_cast<size_t>(height); ++r) {
    for (size_t k = 0; k < columns; ++k)
      g.bits.push_back(static_cast<uint8_t>(bits[k * static_cast<size_t>(height) + r]));
    g.rowEnds.push_back(static_cast<uint32_t>(g.bits.size()));
  }
  return g;
}

// Windows-1252's code point of an ANSI face's byte, else the byte.
int codeOf(const FaceInfo& info, int byte) {
  return info.charset == kAnsiCharset ? cp1252(static_cast<uint8_t>(byte)) : byte;
}

// The glyphs of characters `first`..`last` of an FNT font (`bytes`) whose character
// table has 2-byte offsets in version 2.0 and 4-byte ones in 3.0.
Status readCharacters(std::string_view bytes, const std::string& fileName, const FaceInfo& info,
                      uint16_t version, int first, int last, int descent, RasterFont& font) {
  auto refuse = [&](const std::string& what) { return Status::refused(fileName + ": " + what); };
  const size_t tableAt = version == kVersion3 ? kTableV3 : kTableV2;
  const size_t entryBytes = version == kVersion3 ? 6 : 4;
  if (tableAt + entryBytes * static_cast<size_t>(last - first + 1) > bytes.size())
    return refuse("the FNT character table is cut short");
  ByteCursor table(bytes, tableAt, bytes.size());
  size_t budget = recordBudget(bytes.size());
  const int height = info.pixHeight;
  for (int byte = first; byte <= last; ++byte) {
    const int width = table.u16();
    const uint32_t offset = version == kVersion3 ? table.u32() : table.u16();
    if (table.failed()) return refuse("the FNT character table is cut short");
    const size_t columns = static_cast<size_t>(width + 7) / 8;
    const size_t size = columns * static_cast<size_t>(height);
    if (offset > bytes.size() || size > bytes.size() - offset)
      return refuse("the bitmap of character " + std::to_string(byte) + " lies outside the font");
    // A glyph's bitmap may be every character's, so its size alone bounds nothing.
    const size_t cost = recordCost(width > 0 ? static_cast<size_t>(height) : 0, columns);
    if (cost > budget) return refuse("the font's glyphs would take too much memory as records");
    budget -= cost;
    // Names as the codes are: a code point's uniXXXX, or the character set's byte.
    const int code = codeOf(info, byte);
    const std::string name = info.charset == kAnsiCharset
                                 ? "uni" + fontstore::codeDigits(static_cast<uint16_t>(code))
                                 : "byte" + fontstore::hexByte(static_cast<uint8_t>(byte));
    font.glyphs.push_back(
        readGlyph(bytes.substr(offset, size), name, code, width, height, descent));
    font.boxWidth = std::max(font.boxWidth, width);
  }
  return Status();
}

// The glyphs of a whole FNT font, its header already checked by faceInfo.
Result<RasterFont> readFnt(std::string_view bytes, const std::string& fileName,
                           const FaceInfo& info) {
  auto refuse = [&](const std::string& what) { return Status::refused(fileName + ": " + what); };
  ByteCursor h(bytes, 0, bytes.size());
  const uint16_t version = h.u16();
  h.skip(64);
  const uint16_t type = h.u16(), points = h.u16(), vertRes = h.u16(), horizRes = h.u16();
  const uint16_t ascent = h.u16();
  h.skip(7);
  const uint16_t weight = h.u16();
  h.skip(10);
  const uint8_t first = h.u8(), last = h.u8(), defaultChar = h.u8();
  if ((type & kVectorType) != 0) return refuse("a vector font; only raster fonts are read");
  if (last < first) return refuse("its characters run from last to first");
  if (ascent > info.pixHeight) return refuse("its ascent is more than its height");
  const int height = info.pixHeight, descent = height - ascent;
  RasterFont font;
  font.fontAscent = ascent;
  font.fontDescent = descent;
  font.heightWords = "the FNT header's dfPixHeight";
  font.properties = {
      {"FACE_NAME", info.name},
      {"PIXEL_SIZE", std::to_string(height)},
      {"POINT_SIZE", std::to_string(points * 10)},
      {"RESOLUTION_X", std::to_string(horizRes)},
      {"RESOLUTION_Y", std::to_string(vertRes)},
      {"WEIGHT", std::to_string(weight)},
      {"FONT_ASCENT", std::to_string(ascent)},
      {"FONT_DESCENT", std::to_string(descent)},
      {"CHARSET_REGISTRY", info.charset == kAnsiCharset ? "ISO10646" : kByteCharset},
      {"CHARSET_ENCODING", info.charset == kAnsiCharset ? "1" : std::to_string(info.charset)},
  };
  if (first + defaultChar <= last)
    font.properties.emplace("DEFAULT_CHAR", std::to_string(codeOf(info, first + defaultChar)));
  if (Status s = readCharacters(bytes, fileName, info, version, first, last, descent, font);
      !s.ok())
    return s;
  font.boxHeight = height;
  font.boxY = -descent;
  return font;
}

// The faces a refusal lists by name; of more, only their number.
constexpr size_t kFacesListed = 8;

// Whether `info`, face `index` of the file, is what `choice` names.
bool chosen(const FaceChoice& choice, int index, const FaceInfo& info) {
  if (choice.face) return *choice.face == index;
  return !choice.sizePixels || *choice.sizePixels == info.pixHeight;
}

// NE header (at the MZ header's lfanew(4)@0x3C): "NE"(2) ... resourceTable(2)@0x24, from
// the NE header. Resource table: alignShift(2), then type blocks typeId(2) count(2)
// reserved(4), each followed by count entries of offset(2) length(2) flags(2) id(2)
// handle(2) usage(2), offset and length in units of 1 << alignShift; a typeId of 0 ends.
constexpr uint16_t kRtFont = 0x8008;

Result<std::vector<std::string_view>> fontResources(std::string_view bytes,
                                                    const std::string& fileName) {
  auto refuse = [&](const std::string& what) { return Status::refused(fileName + ": " + what); };
  ByteCursor mz(bytes, 0x3C, bytes.size());
  const uint32_t ne = mz.u32();
  if (mz.failed() || ne >= bytes.size()) return refuse("an executable without a Windows header");
  if (bytes.substr(ne, 4) == std::string_view("PE\0\0", 4))
    return peFontResources(bytes, ne, fileName);
  if (bytes.substr(ne, 2) != "NE") return refuse("an executable that is neither NE nor PE");
  ByteCursor header(bytes, ne + 0x24, bytes.size());
  const size_t table = ne + header.u16();
  ByteCursor c(bytes, table, bytes.size());
  const uint16_t shift = c.u16();
  if (header.failed() || c.failed() || shift > 16)
    return refuse("the NE resource table lies outside the file");
  std::vector<std::string_view> fonts;
  for (uint16_t typeId = c.u16(); typeId != 0 && !c.failed(); typeId = c.u16()) {
    const uint16_t count = c.u16();
    c.skip(4);
    for (uint16_t i = 0; i < count && !c.failed(); ++i) {
      const uint64_t offset = uint64_t{c.u16()} << shift, length = uint64_t{c.u16()} << shift;
      c.skip(8);
      if (typeId != kRtFont || c.failed()) continue;
      if (offset + length > bytes.size())
        return refuse("font resource " + std::to_string(fonts.size()) + " lies outside the file");
      fonts.push_back(bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
    }
  }
  if (c.failed()) return refuse("the NE resource table runs past the end of the file");
  if (fonts.empty()) return refuse("no font resource (RT_FONT) in the file");
  return fonts;
}

}  // namespace

std::string codesNote(const RasterFont& font) {
  auto registry = font.properties.find("CHARSET_REGISTRY");
  auto encoding = font.properties.find("CHARSET_ENCODING");
  if (registry == font.properties.end() || registry->second != kByteCharset ||
      encoding == font.properties.end())
    return "";
  return "codes are the bytes of character set " + encoding->second + ", not Unicode code points";
}

bool isMzExecutable(std::string_view bytes) { return bytes.substr(0, 2) == "MZ"; }

bool isFnt(std::string_view bytes) {
  if (bytes.size() < kTableV2 || bytes[0] != 0) return false;
  return bytes[1] == 1 || bytes[1] == 2 || bytes[1] == 3;
}

Result<RasterFont> parseFnt(std::string_view bytes, const std::string& fileName,
                            const FaceChoice& choice) {
  auto info = faceInfo(bytes, fileName);
  if (!info.ok()) return info.status();
  if (!chosen(choice, 0, *info)) {
    return Status::refused(fileName +
                           ": no such face; the file's one face is 0: " + describe(*info));
  }
  return readFnt(bytes, fileName, *info);
}

Result<RasterFont> parseFon(std::string_view bytes, const std::string& fileName,
                            const FaceChoice& choice) {
  auto fonts = fontResources(bytes, fileName);
  if (!fonts.ok()) return fonts.status();
  std::optional<FaceInfo> first;  // the first face chosen
  size_t matching = 0, k = 0;
  std::string list;
  for (size_t i = 0; i < fonts->size(); ++i) {
    const std::string name = fileName + " face " + std::to_string(i);
    auto info = faceInfo((*fonts)[i], name);
    if (!info.ok()) return info.status();
    if (i < kFacesListed) list += (i == 0 ? "" : ", ") + std::to_string(i) + ": " + describe(*info);
    if (chosen(choice, static_cast<int>(i), *info) && matching++ == 0) first = *info, k = i;
  }
  // A file may list a font thousands of times; the refusal stays a line.
  if (fonts->size() > kFacesListed) {
    list += ", and " + std::to_string(fonts->size() - kFacesListed) + " more (" +
            std::to_string(fonts->size()) + " faces)";
  }
  if (matching != 1) {
    if (matching == 0 && (choice.face || choice.sizePixels))
      return Status::refused(fileName + ": no such face (" + list + ")");
    if (choice.sizePixels) {
      return Status::refused(fileName + ": several faces have that size (" + list + ")")
          .withRemedy(io::Remedy::kFace);
    }
    return Status::refused(fileName + ": several faces (" + list + ")")
        .withRemedy(io::Remedy::kFaceOrSize);
  }
  return readFnt((*fonts)[k], fileName + " face " + std::to_string(k), *first);
}

}  // namespace fontfile
