/*
 * Converts the font store and its trailer to and from one fixed-size byte image, and moves that
 * image to and from disk. Saving goes from saveDump through writeDumpFile, which has encodeDump
 * build the whole image in memory before a temporary file is begun. Loading goes from loadDump
 * through readDumpFile, which fills a local buffer and hands it to decodeDump for checking and
 * unpacking. The caller's store is written in decodeDump alone, after its checks, so an earlier
 * failure leaves it as it was.
 */
#include "dumpfile/dump_file.h"

#include <cstring>

#include "io/output_guard.h"
#include "io/replacing_file.h"

namespace dumpfile {

using io::Status;

namespace {

// 1 + 16 + 2 = 19 bytes, so glyph record i starts 19 + 32 i bytes into its font's part.
constexpr size_t kHeadSize = 1 + fontstore::kNameLength + 2;  // name and glyphCount
// The block transfers use this size while the encoder steps 32 bytes a record; the two agree as
// long as sizeof(Glyph) is 32, which gives 800 * 32 = 25600 bytes.
constexpr size_t kGlyphArraySize = fontstore::kMaxGlyphs * sizeof(fontstore::Glyph);

// Stores the low byte first by shifting, so the file's byte order does not depend on the machine:
// 0x0321 becomes 0x21, 0x03.
void putLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
uint16_t getLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Puts each field at a fixed offset instead of copying the struct, so its layout in memory does
// not matter. The rows start at byte 6, two bytes each; row 12 fills bytes 30 and 31 and completes
// the record.
void encodeGlyph(const fontstore::Glyph& g, uint8_t* p) {
  putLe16(p, g.code);
  putLe16(p + 2, g.rowOffset);
  p[4] = g.width;
  p[5] = g.heightCode;
  for (int r = 0; r < fontstore::kGlyphRows; ++r) putLe16(p + 6 + 2 * r, g.rows[r]);
}

// Reads from the offsets encodeGlyph writes to, so the two must change together.
fontstore::Glyph decodeGlyph(const uint8_t* p) {
  fontstore::Glyph g;
  g.code = getLe16(p);
  g.rowOffset = getLe16(p + 2);
  g.width = p[4];
  g.heightCode = p[5];
  for (int r = 0; r < fontstore::kGlyphRows; ++r) g.rows[r] = getLe16(p + 6 + 2 * r);
  return g;
}

// The dump's nine blocks, one read each, into `all` (kDumpFileSize bytes).
Status readNineBlocks(io::File& in, std::span<uint8_t> all) {
  // Two reads for each of the four fonts and one for the trailer make nine. The first failure ends
  // the sequence and may leave the buffer partly filled.
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    FB_RETURN_IF_ERROR(in.read(all.subspan(f * kFontDumpSize, kHeadSize)),
                       "loadDump: read font header");
    FB_RETURN_IF_ERROR(in.read(all.subspan(f * kFontDumpSize + kHeadSize, kGlyphArraySize)),
                       "loadDump: read glyphs");
  }
  FB_RETURN_IF_ERROR(in.read(all.subspan(kTrailerOffset, 32)), "loadDump: read trailer");
  return Status();
}

}  // namespace

std::vector<uint8_t> encodeDump(const fontstore::FontTable& fonts,
                                const fontstore::RunTableTrailer& trailer) {
  std::vector<uint8_t> out(kDumpFileSize);
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    uint8_t* p = out.data() + f * kFontDumpSize;
    const fontstore::Font& font = fonts[f];
    // The 16 name bytes and the 800 records are stored whatever the name length and glyphCount
    // say, so data beyond those limits survives a save and a load.
    p[0] = font.name.length;
    std::memcpy(p + 1, font.name.chars.data(), fontstore::kNameLength);
    putLe16(p + 17, font.glyphCount);
    for (size_t i = 0; i < fontstore::kMaxGlyphs; ++i)
      encodeGlyph(font.glyphs[i], p + kHeadSize + 32 * i);
  }
  std::memcpy(out.data() + kTrailerOffset, trailer.data(), trailer.size());
  return out;
}

Status decodeDump(std::span<const uint8_t> bytes, const std::string& name,
                  fontstore::FontTable& fonts, fontstore::RunTableTrailer& trailer) {
  // Check everything the rest of the program relies on before the store is touched.
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    // Both checks read the raw image, at the offsets encodeDump uses: the name length at 0 and
    // glyphCount at 17, after the 16 name bytes.
    const uint8_t* p = bytes.data() + f * kFontDumpSize;
    if (p[0] > fontstore::kNameLength) {
      return Status::refused("Dump file " + name + " gives font " + std::to_string(f) +
                             " a name of " + std::to_string(p[0]) +
                             " characters (at most 16); nothing loaded");
    }
    if (getLe16(p + 17) > fontstore::kMaxGlyphs) {
      return Status::refused("Dump file " + name + " gives font " + std::to_string(f) + " " +
                             std::to_string(getLe16(p + 17)) +
                             " glyphs (at most 800); nothing loaded");
    }
  }
  // This is a separate pass because a bad value in the last font must be found before the first
  // font is overwritten.
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const uint8_t* p = bytes.data() + f * kFontDumpSize;
    fontstore::Font& font = fonts[f];
    font.name.length = p[0];
    std::memcpy(font.name.chars.data(), p + 1, fontstore::kNameLength);
    font.glyphCount = getLe16(p + 17);
    // Gives the array its full 800 records, so the loop below can assign by index even if it was
    // shorter before.
    font.glyphs.resize(fontstore::kMaxGlyphs);
    for (size_t i = 0; i < fontstore::kMaxGlyphs; ++i)
      font.glyphs[i] = decodeGlyph(p + kHeadSize + 32 * i);
  }
  std::memcpy(trailer.data(), bytes.data() + kTrailerOffset, trailer.size());
  return Status();
}

Status writeDumpFile(io::FileSystem& files, const std::string& dumpName,
                     const fontstore::FontTable& fonts, const fontstore::RunTableTrailer& trailer) {
  const std::vector<uint8_t> bytes = encodeDump(fonts, trailer);
  // The previous dump stays as it is until the new one is whole; a failure removes the
  // temporary file (ReplacingFile's destructor).
  FB_ASSIGN_OR_RETURN(io::ReplacingFile created, io::ReplacingFile::begin(files, dumpName),
                      "saveDump");
  io::File& out = created.file();
  std::span<const uint8_t> all(bytes);
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    FB_RETURN_IF_ERROR(out.write(all.subspan(f * kFontDumpSize, kHeadSize)),
                       "saveDump: write font header");
    FB_RETURN_IF_ERROR(out.write(all.subspan(f * kFontDumpSize + kHeadSize, kGlyphArraySize)),
                       "saveDump: write glyphs");
  }
  FB_RETURN_IF_ERROR(out.write(all.subspan(kTrailerOffset, 32)), "saveDump: write trailer");
  // The order matters: commit puts the new file in the old dump's place, so finish must have
  // succeeded first.
  FB_RETURN_IF_ERROR(created.finish(), "saveDump");
  FB_RETURN_IF_ERROR(created.commit(), "saveDump");
  return Status();
}

Status readDumpFile(io::FileSystem& files, const std::string& dumpName, fontstore::FontTable& fonts,
                    fontstore::RunTableTrailer& trailer) {
  // The file goes into this buffer rather than the store, so a short read cannot leave half a font
  // behind.
  std::vector<uint8_t> bytes(kDumpFileSize);
  auto read = [&](io::File& in) { return readNineBlocks(in, bytes); };
  FB_RETURN_IF_ERROR(io::withExistingFile(files, dumpName, "loadDump: open " + dumpName,
                                          "loadDump: close " + dumpName, read),
                     "");
  return decodeDump(bytes, dumpName, fonts, trailer);
}

Status saveDump(io::FileSystem& files, const std::string& targetName, const std::string& dumpName,
                const fontstore::FontTable& fonts, const fontstore::RunTableTrailer& trailer) {
  // This must come before writeDumpFile, whose commit would otherwise put a dump in place of the
  // target file.
  Status s = io::refuseSameFile(files, dumpName, targetName, "The dump file's name");
  if (!s.ok()) return s;
  return writeDumpFile(files, dumpName, fonts, trailer);
}

Status loadDump(io::FileSystem& files, const std::string& dumpName, fontstore::FontTable& fonts,
                fontstore::RunTableTrailer& trailer) {
  return readDumpFile(files, dumpName, fonts, trailer);
}

}  // namespace dumpfile
