#include "fontfile/pe_resources.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "fontfile/byte_cursor.h"

namespace fontfile {

using io::Result;
using io::Status;

namespace {

// PE header, little-endian: "PE\0\0", then the file header: machine(2) sections(2)
// time(4) symbols(4) symbolCount(4) optionalHeaderBytes(2) characteristics(2), then the
// optional header: magic(2) (0x10B PE32, 0x20B PE32+) ... rvaCount(4)@92|108, then the
// data directories of rva(4) size(4), the resources' third; then the sections of 40
// bytes: name(8) virtualSize(4) virtualAddress(4) rawSize(4) rawOffset(4) ...
constexpr uint16_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr size_t kSectionBytes = 40;
constexpr uint32_t kResourceDirectory = 2;
// A resource directory: characteristics(4) time(4) version(4) namedCount(2) idCount(2),
// then entries of nameOrId(4) offset(4), the offset (from the resources' start) with its
// high bit set for a directory below, clear for a data entry: rva(4) size(4) ...
constexpr uint32_t kRtFont = 8;
constexpr uint32_t kSubdirectory = 0x80000000u;

struct Section {
  uint32_t address, size, rawOffset;
};

class PeReader {
 public:
  PeReader(std::string_view bytes, const std::string& fileName)
      : bytes_(bytes), fileName_(fileName) {}

  Result<std::vector<std::string_view>> fonts(size_t peHeader);

 private:
  Status refuse(const std::string& what) const { return Status::refused(fileName_ + ": " + what); }
  // The file offset of `rva`, when a section holds `size` bytes from it.
  std::optional<size_t> offsetOf(uint32_t rva, uint32_t size) const {
    for (const Section& s : sections_) {
      if (rva < s.address || uint64_t{rva} + size > uint64_t{s.address} + s.size) continue;
      const uint64_t at = uint64_t{s.rawOffset} + (rva - s.address);
      if (at + size <= bytes_.size()) return static_cast<size_t>(at);
    }
    return std::nullopt;
  }
  // The entries (nameOrId, offset) of the directory at `offset` in the resources.
  std::optional<std::vector<std::pair<uint32_t, uint32_t>>> directory(uint32_t offset) const {
    ByteCursor c(resources_, offset, resources_.size());
    c.skip(12);
    const size_t count = size_t{c.u16()} + c.u16();
    if (c.failed() || count > c.left() / 8) return std::nullopt;
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t nameOrId = c.u32();
      out.emplace_back(nameOrId, c.u32());
    }
    return out;
  }

  // The first entry of the directory at `offset`, if it has one: of a font's languages,
  // only the first is read, and every font may name the same long directory.
  std::optional<std::pair<uint32_t, uint32_t>> firstEntry(uint32_t offset) const {
    ByteCursor c(resources_, offset, resources_.size());
    c.skip(12);
    const size_t count = size_t{c.u16()} + c.u16();
    // As directory() does, a directory counting more entries than it holds is none.
    if (c.failed() || count == 0 || count > c.left() / 8) return std::nullopt;
    const uint32_t nameOrId = c.u32();
    return std::pair{nameOrId, c.u32()};
  }

  std::string_view bytes_;
  const std::string& fileName_;
  std::vector<Section> sections_;
  std::string_view resources_;
};

Result<std::vector<std::string_view>> PeReader::fonts(size_t peHeader) {
  ByteCursor h(bytes_, peHeader + 6, bytes_.size());
  const uint16_t sectionCount = h.u16();
  h.skip(12);
  const uint16_t optionalBytes = h.u16();
  h.skip(2);
  const size_t optional = h.pos();
  const uint16_t magic = h.u16();
  if (h.failed() || (magic != kPe32 && magic != kPe32Plus))
    return refuse("the PE headers are cut short or of no known kind");
  ByteCursor dirs(bytes_, optional + (magic == kPe32 ? 92 : 108), optional + optionalBytes);
  const uint32_t rvaCount = dirs.u32();
  dirs.skip(8 * kResourceDirectory);
  const uint32_t rva = dirs.u32(), size = dirs.u32();
  if (dirs.failed() || rvaCount <= kResourceDirectory || size == 0)
    return refuse("a PE file without resources");
  ByteCursor s(bytes_, optional + optionalBytes, bytes_.size());
  for (uint16_t i = 0; i < sectionCount && !s.failed(); ++i) {
    s.skip(8);
    const uint32_t virtualSize = s.u32(), address = s.u32(), rawSize = s.u32(), raw = s.u32();
    s.skip(kSectionBytes - 24);
    sections_.push_back({address, std::max(virtualSize, rawSize), raw});
  }
  if (s.failed()) return refuse("the PE section table is cut short");
  const auto at = offsetOf(rva, size);
  if (!at) return refuse("the PE resources lie outside the file");
  resources_ = bytes_.substr(*at, size);

  std::vector<std::string_view> out;
  const auto types = directory(0);
  if (!types) return refuse("the PE resource directory lies outside its section");
  for (const auto& [type, typeOffset] : *types) {
    if (type != kRtFont || (typeOffset & kSubdirectory) == 0) continue;
    const auto names = directory(typeOffset & ~kSubdirectory);
    if (!names) return refuse("the PE font directory lies outside the resources");
    for (const auto& [name, nameOffset] : *names) {
      const auto language = (nameOffset & kSubdirectory) != 0
                                ? firstEntry(nameOffset & ~kSubdirectory)
                                : std::nullopt;
      if (!language || (language->second & kSubdirectory) != 0)
        return refuse("a PE font resource has no data entry");
      ByteCursor data(resources_, language->second, resources_.size());
      const uint32_t fontRva = data.u32(), fontSize = data.u32();
      const auto fontAt = offsetOf(fontRva, fontSize);
      if (data.failed() || !fontAt)
        return refuse("font resource " + std::to_string(out.size()) + " lies outside the file");
      out.push_back(bytes_.substr(*fontAt, fontSize));
    }
  }
  if (out.empty()) return refuse("no font resource (RT_FONT) in the file");
  return out;
}

}  // namespace

Result<std::vector<std::string_view>> peFontResources(std::string_view bytes, size_t peHeader,
                                                      const std::string& fileName) {
  return PeReader(bytes, fileName).fonts(peHeader);
}

}  // namespace fontfile
