/*
 * Turns PSF 1 and PSF 2 bytes into glyph records, and a stored font into a PSF 2 file. Reading
 * hangs on one Layout: readHeader fills it and proves that the glyph block lies inside the file,
 * so readRows can cut glyphs out without checking again. Records come first, by index or by
 * walking the Unicode table, with a parallel `sources` list holding each record's glyph. Rows are
 * read last, because the row choice is asked with all the records in place. Writing appends
 * header, bitmaps and table, in that order, to one string.
 */
#include "fontfile/psf.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "fontfile/byte_cursor.h"
#include "io/printable.h"

namespace fontfile {

using io::Result;
using io::Status;

namespace {

constexpr std::string_view kPsf1Magic = "\x36\x04";
constexpr std::string_view kPsf2Magic = "\x72\xb5\x4a\x86";
// The magic's 4 bytes plus seven 4-byte words.
constexpr size_t kPsf2HeaderSize = 32;
constexpr uint32_t kPsf2HasTable = 1;

// The layout a header gives: where the glyphs start, how many, their size and shape.
struct Layout {
  // 1 or 2 after readHeader succeeds; readEntry picks the table's encoding by it.
  int version = 0;
  size_t glyphsAt = 0;
  uint32_t count = 0;
  // Equal to height times the bytes of a row: checked for PSF 2, and true of PSF 1 because its
  // rows are one byte.
  uint32_t charSize = 0;
  uint32_t height = 0, width = 0;
  bool hasTable = false;
};

// Little-endian: starts at the highest byte and shifts down to the lowest, so 20 00 00 00 gives
// 32. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the others.
// The caller must have checked that 4 bytes exist at `at`.
uint32_t word32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

Result<Layout> readHeader(std::string_view bytes, const std::string& fileName) {
  auto refuse = [&](const std::string& what) { return Status::refused(fileName + ": " + what); };
  Layout l;
  // On a file shorter than the magic, substr gives what there is and the comparison fails, so an
  // empty file ends in the "not a PSF file" refusal.
  if (bytes.substr(0, 2) == kPsf1Magic) {
    if (bytes.size() < 4)
      return refuse("a PSF 1 header is 4 bytes; the file has " + std::to_string(bytes.size()));
    const auto mode = static_cast<uint8_t>(bytes[2]);
    const auto height = static_cast<uint8_t>(bytes[3]);
    // Either table bit of the mode counts as a table, so mode 5 means 512 glyphs with one. A
    // height of 0 is let through here and caught by the charSize check that both versions share.
    l = {.version = 1,
         .glyphsAt = 4,
         .count = (mode & 1) != 0 ? 512u : 256u,
         .charSize = height,
         .height = height,
         .width = 8,
         .hasTable = (mode & 6) != 0};
  } else if (bytes.substr(0, 4) != kPsf2Magic) {
    return refuse("not a PSF file (no PSF 1 or PSF 2 magic number)");
  } else {
    // Must come before the word32 calls, which read up to byte 31 unchecked.
    if (bytes.size() < kPsf2HeaderSize) {
      return refuse("a PSF 2 header is 32 bytes; the file has " + std::to_string(bytes.size()));
    }
    const uint32_t headerSize = word32(bytes, 8);
    if (headerSize < kPsf2HeaderSize || headerSize > bytes.size()) {
      return refuse("the PSF 2 header size " + std::to_string(headerSize) +
                    " is not from 32 to the file's " + std::to_string(bytes.size()) + " bytes");
    }
    // The glyphs start at the header size the file states, so a header longer than 32 bytes has
    // its extra bytes skipped.
    l = {.version = 2,
         .glyphsAt = headerSize,
         .count = word32(bytes, 16),
         .charSize = word32(bytes, 20),
         .height = word32(bytes, 24),
         .width = word32(bytes, 28),
         .hasTable = (word32(bytes, 12) & kPsf2HasTable) != 0};
    // The upper limit also protects the arithmetic below: a width near 2^32 would wrap in `width +
    // 7` and give a tiny row size.
    if (l.width == 0 || l.height == 0 || l.width > 0xFFFF || l.height > 0xFFFF) {
      return refuse("glyphs of " + std::to_string(l.width) + " x " + std::to_string(l.height) +
                    " pixels; a PSF 2 glyph is 1 to 65535 pixels each way");
    }
    // Rows are padded to whole bytes: 12 x 22 pixels take 2 bytes a row, 44 in all.
    const uint64_t expected = uint64_t{l.height} * ((l.width + 7) / 8);
    if (l.charSize != expected) {
      return refuse("glyphs of " + std::to_string(l.charSize) + " bytes, but " +
                    std::to_string(l.width) + " x " + std::to_string(l.height) + " pixels take " +
                    std::to_string(expected));
    }
  }
  if (l.charSize == 0) return refuse("glyphs of 0 rows");
  // Summed in 64 bits, since a 32-bit product of count and size could wrap and pass the check.
  // Once it holds, offsets up to the end of the glyph block fit in size_t.
  const uint64_t end = l.glyphsAt + uint64_t{l.count} * l.charSize;
  if (end > bytes.size()) {
    return refuse(std::to_string(l.count) + " glyphs of " + std::to_string(l.charSize) +
                  " bytes need " + std::to_string(end) + " bytes; the file has " +
                  std::to_string(bytes.size()));
  }
  return l;
}

// Decodes one UTF-8 character of `entry` at `at`, moving `at` past it; none when the
// bytes there are not UTF-8.
std::optional<uint32_t> nextUtf8(std::string_view entry, size_t& at) {
  // Needs `at` inside `entry`. The lead byte gives the length and the top bits, then each
  // following byte adds 6 bits: E2 94 80 goes 2, 0x94, 0x2500. Four bytes carry at most 21 bits,
  // and addTableGlyphs sizes its bit set by that limit.
  const auto lead = static_cast<uint8_t>(entry[at]);
  size_t length = 0;
  uint32_t value = 0;
  if (lead < 0x80) {
    length = 1, value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  // A character cut off by the end of the entry fails here, before its missing bytes are read.
  if (at + length > entry.size()) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<uint8_t>(entry[at + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (b & 0x3Fu);
  }
  at += length;
  return value;
}

// Calls `take(code)` (returning a Status) for each single code point of glyph `g`'s entry
// in the table, which starts at `at` and is moved past it; sequences are left out.
template <typename Take>
Status readEntry(std::string_view bytes, size_t& at, const Layout& l, uint32_t g,
                 const std::string& fileName, Take&& take) {
  auto cut = [&] {
    return Status::refused(fileName + ": the Unicode table ends inside glyph " + std::to_string(g) +
                           "'s entry");
  };
  if (l.version == 1) {
    // Stays set until the entry ends, so everything from the first 0xFFFE on is skipped.
    bool sequence = false;
    for (;; at += 2) {
      if (at + 2 > bytes.size()) return cut();
      const auto v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                           (static_cast<uint8_t>(bytes[at + 1]) << 8));
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) sequence = true;
      if (!sequence) FB_RETURN_IF_ERROR(take(v), "");
    }
    // The break leaves `at` on the 0xFFFF; step over it so that the next call starts at the next
    // glyph's entry.
    at += 2;
    return Status();
  }
  // 0xFF never occurs in UTF-8, so the first one found is the terminator.
  const size_t end = bytes.find('\xFF', at);
  if (end == std::string_view::npos) return cut();
  // The single code points come before the first sequence's 0xFE.
  std::string_view entry = bytes.substr(at, end - at);
  // Without a 0xFE, find gives npos and the whole entry is kept.
  entry = entry.substr(0, entry.find('\xFE'));
  for (size_t i = 0; i < entry.size();) {
    auto code = nextUtf8(entry, i);
    if (!code) {
      return Status::refused(fileName + ": glyph " + std::to_string(g) +
                             "'s entry in the Unicode table is not UTF-8");
    }
    FB_RETURN_IF_ERROR(take(*code), "");
  }
  // Set from `end`, not from the decoding, so the sequences are passed over too.
  at = end + 1;
  return Status();
}

// The record of glyph `index`, its rows not yet read.
RasterGlyph glyphRecord(const Layout& l, uint32_t index) {
  // The encoding is left for the caller to set, as one glyph may get several records.
  RasterGlyph g;
  g.name = std::to_string(index);
  g.name.insert(g.name.begin(), '#');
  g.dwidth = static_cast<int>(l.width);
  g.bbxWidth = static_cast<int>(l.width);
  g.bbxHeight = static_cast<int>(l.height);
  return g;
}

// Reads the rows of each record (`sources`: the glyph of each), or counts them, as
// `rowChoice` says (none: every record's rows are read).
void readRows(std::string_view bytes, const Layout& l, const std::vector<uint32_t>& sources,
              const RowChoice& rowChoice, RasterFont& font) {
  // Asked once, after all records exist. The answer is indexed by record, so unless empty it must
  // have an entry for each.
  const std::vector<RowUse> uses = rowChoice ? rowChoice(font) : std::vector<RowUse>();
  const size_t rowBytes = (l.width + 7) / 8;
  for (size_t k = 0; k < font.glyphs.size(); ++k) {
    const RowUse use = uses.empty() ? RowUse::kRows : uses[k];
    if (use == RowUse::kNone) continue;
    RasterGlyph& g = font.glyphs[k];
    // Records made from the same glyph under different codes each read the same bytes.
    const std::string_view data =
        bytes.substr(l.glyphsAt + size_t{sources[k]} * l.charSize, l.charSize);
    const std::span<const uint8_t> bits(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    // The rows are only handed to countInk; the record's own bits stay empty.
    if (use == RowUse::kInk) {
      for (size_t r = 0; r < l.height; ++r)
        font.countInk(g, r, bits.subspan(r * rowBytes, rowBytes));
      continue;
    }
    g.bits.assign(bits.begin(), bits.end());
    // Each entry is the offset just past a row: three rows of 2 bytes give 2, 4, 6.
    for (size_t r = 1; r <= l.height; ++r) g.rowEnds.push_back(static_cast<uint32_t>(r * rowBytes));
  }
}

// What one glyph's record takes.
size_t glyphCost(const Layout& l) { return recordCost(l.height, (l.width + 7) / 8); }

std::string pixels(const Layout& l) {
  return std::to_string(l.width) + " x " + std::to_string(l.height) + " pixels";
}

// The codes of the table (after the glyphs): a record for each glyph and each code its
// entry lists, a code listed twice for the same glyph once; within the budget, each
// record made as its code is read.
Status addTableGlyphs(std::string_view bytes, const Layout& l, const std::string& fileName,
                      PsfRead& out, std::vector<uint32_t>& sources) {
  // Every code point a table can give (UTF-8 of up to 4 bytes), one bit each.
  std::vector<bool> listed(size_t{1} << 21);
  std::vector<RasterGlyph>& records = out.font.glyphs;
  size_t budget = recordBudget(bytes.size());
  const size_t cost = glyphCost(l);
  size_t at = l.glyphsAt + size_t{l.count} * l.charSize;
  // `g` is declared outside the loop because `take` captures it to know the current glyph.
  uint32_t g = 0, uncoded = 0, firstUncoded = 0;
  auto take = [&](uint32_t code) {
    // Tested before the budget, so a repeated code costs nothing and cannot cause a refusal.
    if (listed[code]) return Status();
    if (cost > budget) {
      return Status::refused(fileName + ": the Unicode table gives more than " +
                             std::to_string(records.size()) + " codes by glyph " +
                             std::to_string(g) + "; their records of " + pixels(l) +
                             " would take too much memory");
    }
    // Cannot wrap: a cost above the budget was refused just before.
    budget -= cost;
    listed[code] = true;
    records.push_back(glyphRecord(l, g));
    records.back().encoding = code;
    sources.push_back(g);
    return Status();
  };
  for (; g < l.count; ++g) {
    const size_t first = records.size();
    FB_RETURN_IF_ERROR(readEntry(bytes, at, l, g, fileName, take), "");
    // Clears just the bits this glyph set, which is far less work than resetting all 2^21. Another
    // glyph listing the same code therefore still gets a record of its own.
    for (size_t k = first; k < records.size(); ++k)
      listed[static_cast<size_t>(*records[k].encoding)] = false;
    // The increment runs only for a glyph that added no record, and the first such glyph is
    // remembered for the message.
    if (records.size() == first && uncoded++ == 0) firstUncoded = g;
  }
  // Such glyphs are no character of the font (the console cannot show them through the
  // table); fonts made by bdf2psf fill their 256 or 512 places with them.
  if (uncoded > 0) {
    std::string line = std::to_string(uncoded);
    line += uncoded == 1 ? " glyph" : " glyphs";
    out.changes.push_back(line + " (glyph " + std::to_string(firstUncoded) +
                          " first) left out: the Unicode table gives them no single code "
                          "point (codes by index keep every glyph)");
  }
  return Status();
}

}  // namespace

bool isPsf(std::string_view bytes) {
  return bytes.substr(0, 2) == kPsf1Magic || bytes.substr(0, 4) == kPsf2Magic;
}

Result<PsfRead> readPsf(std::string_view bytes, const std::string& fileName,
                        std::optional<PsfCodes> codes, const RowChoice& rowChoice) {
  auto layout = readHeader(bytes, fileName);
  if (!layout.ok()) return layout.status();
  const Layout& l = *layout;
  // The default picks the table only when there is one, so the refusal below is met only when the
  // caller asked for kUnicode. With kIndex asked for, a table in the file is never read.
  const PsfCodes mode = codes.value_or(l.hasTable ? PsfCodes::kUnicode : PsfCodes::kIndex);
  if (mode == PsfCodes::kUnicode && !l.hasTable) {
    return Status::refused(fileName + ": no Unicode table to take codes from")
        .withRemedy(io::Remedy::kIndexCodes, "gives glyph N code N");
  }
  PsfRead out;
  out.font.fontAscent = static_cast<int>(l.height);
  out.font.fontDescent = 0;
  out.font.boxWidth = static_cast<int>(l.width);
  out.font.boxHeight = static_cast<int>(l.height);
  out.font.heightWords = "the PSF header's height";
  std::vector<uint32_t> sources;  // each record's glyph
  if (mode == PsfCodes::kUnicode) {
    FB_RETURN_IF_ERROR(addTableGlyphs(bytes, l, fileName, out, sources), "");
    readRows(bytes, l, sources, rowChoice, out.font);
    return out;
  }
  // Dividing the budget avoids a product that could overflow, and refuses before any record is
  // made. The table path cannot do this, as its number of records is known only once the codes are
  // read.
  if (l.count > recordBudget(bytes.size()) / glyphCost(l)) {
    return Status::refused(fileName + ": " + std::to_string(l.count) + " glyphs of " + pixels(l) +
                           " would take too much memory as records");
  }
  for (uint32_t index = 0; index < l.count; ++index) {
    out.font.glyphs.push_back(glyphRecord(l, index));
    out.font.glyphs.back().encoding = index;
    sources.push_back(index);
  }
  readRows(bytes, l, sources, rowChoice, out.font);
  return out;
}

Result<std::string> writePsf(const fontstore::Font& font, int fontIndex, std::optional<int> width,
                             const CodePointOf& pointOf) {
  const auto glyphs = fontstore::glyphsInUse(font);
  const std::string name = "font " + std::to_string(fontIndex);
  int height = 0;
  for (const fontstore::Glyph& g : glyphs)
    height = std::max<int>(height, fontstore::glyphHeight(g));
  // Also catches a font with no glyphs, so `glyphs[0]` below exists.
  if (height == 0)
    return Status::refused(name + " has no glyph with rows; a PSF font needs a height");
  if (!width) {
    for (const fontstore::Glyph& g : glyphs) {
      if (g.width == glyphs[0].width) continue;
      return Status::refused(name + ": glyph " + fontstore::codeText(g.code) + " is " +
                             std::to_string(g.width) + " pixels wide, glyph " +
                             fontstore::codeText(glyphs[0].code) + " " +
                             std::to_string(glyphs[0].width) + "; a PSF font has one width")
          .withRemedy(io::Remedy::kOneWidth, "pads or crops every glyph");
    }
    width = glyphs[0].width;
  }
  const auto w = static_cast<size_t>(*width);
  const size_t rowBytes = (w + 7) / 8;
  std::string out(kPsf2Magic);
  auto put32 = [&out](size_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // The words in file order, which readHeader takes from offsets 4 to 28. For 256 glyphs of 8 x
  // 16: 0, 32, 1, 256, 16, 16, 8.
  for (size_t v : {size_t{0}, kPsf2HeaderSize, size_t{kPsf2HasTable}, glyphs.size(),
                   rowBytes * static_cast<size_t>(height), static_cast<size_t>(height), w})
    put32(v);
  for (const fontstore::Glyph& g : glyphs) {
    // The smaller width both crops a wider glyph and keeps the loop from asking for pixels a
    // narrower one lacks.
    const int shown = std::min<int>(g.width, *width);
    for (int y = 0; y < height; ++y) {
      // Starts blank, so the right padding and the rows below a shorter glyph need no code of
      // their own.
      std::string row(rowBytes, '\0');
      for (int x = 0; y < fontstore::glyphHeight(g) && x < shown; ++x) {
        // Bit 7 is the leftmost pixel: x = 10 sets 0x20 in byte 1.
        if (fontstore::pixel(g, x, y))
          row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
      }
      out += row;
    }
  }
  // Entries carry no glyph number, so this loop must keep the order of the bitmaps above. Without
  // `pointOf`, the glyph's code itself is the code point.
  for (const fontstore::Glyph& g : glyphs) {
    io::appendUtf8(out, pointOf ? pointOf(g.code) : g.code);
    out.push_back('\xFF');
  }
  return out;
}

}  // namespace fontfile
