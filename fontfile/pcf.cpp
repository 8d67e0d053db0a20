#include "fontfile/pcf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "fontfile/byte_cursor.h"
#include "io/printable.h"

namespace fontfile {

using io::Result;
using io::Status;

namespace {

// File header: "\1fcp" tableCount(4), then tableCount entries of
// type(4) format(4) size(4) offset(4), little-endian whatever the tables' own order.
constexpr std::string_view kSignature("\1fcp", 4);
constexpr size_t kTocEntryBytes = 16;

// Table types, one bit each.
constexpr uint32_t kProperties = 1u << 0, kAccelerators = 1u << 1, kMetrics = 1u << 2,
                   kBitmaps = 1u << 3, kBdfEncodings = 1u << 5, kGlyphNames = 1u << 7,
                   kBdfAccelerators = 1u << 8;

// A table begins with its format word (little-endian; the table of contents repeats it),
// which decides the order of everything after it:
// kind(24) | 0(2) | scanUnit(2) | bitMsbFirst(1) | byteMsbFirst(1) | glyphPad(2)  (bit 31 first)
constexpr uint32_t kFormatKindMask = 0xFFFFFF00;
constexpr uint32_t kDefaultFormat = 0x000;
constexpr uint32_t kCompressedMetrics = 0x100;   // in PCF_METRICS
constexpr uint32_t kAccelWithInkBounds = 0x100;  // in the accelerator tables
constexpr uint32_t kByteMsbFirst = 1u << 2;
constexpr uint32_t kBitMsbFirst = 1u << 3;
size_t glyphPadBytes(uint32_t format) { return size_t{1} << (format & 3); }
size_t scanUnitBytes(uint32_t format) { return size_t{1} << ((format >> 4) & 3); }

constexpr uint16_t kNoGlyph = 0xFFFF;  // an encoding entry without a glyph

struct Table {
  uint32_t type, format, size, offset;
};

const char* tableName(uint32_t type) {
  static constexpr const char* kNames[] = {
      "PCF_PROPERTIES", "PCF_ACCELERATORS", "PCF_METRICS",
      "PCF_BITMAPS",    "PCF_INK_METRICS",  "PCF_BDF_ENCODINGS",
      "PCF_SWIDTHS",    "PCF_GLYPH_NAMES",  "PCF_BDF_ACCELERATORS"};
  for (uint32_t k = 0; k < std::size(kNames); ++k)
    if (type == 1u << k) return kNames[k];
  return "PCF";
}

// Per-glyph metrics: leftSideBearing rightSideBearing characterWidth ascent descent
// attributes, 2 bytes each, or compressed to the first five as (value + 0x80)(1).
struct Metric {
  int lsb = 0, rsb = 0, width = 0, ascent = 0, descent = 0;
};

// The bitmap table, read in place: each glyph's bytes are put in BDF's order as its
// record is made.
struct Bitmaps {
  std::vector<uint32_t> offsets;  // into `data`, one for each metric
  std::string_view data;          // rows padded to `padBytes`
  size_t padBytes = 1;
  bool lsbBitFirst = false;  // each byte's bits are turned
  size_t swapUnitBytes = 1;  // each glyph's bytes are turned in units of this many
};

class PcfReader {
 public:
  PcfReader(std::string_view bytes, const std::string& fileName, RowChoice rowChoice)
      : bytes_(bytes),
        fileName_(fileName),
        rowChoice_(std::move(rowChoice)),
        budget_(recordBudget(bytes.size())) {}

  Result<RasterFont> read();

 private:
  Status refuse(const std::string& what) const { return Status::refused(fileName_ + ": " + what); }
  Status endsEarly(uint32_t type) const {
    return refuse(std::string("the ") + tableName(type) + " table ends before what it holds does");
  }
  Status unknownFormat(uint32_t type, uint32_t format) const {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(format));
    return refuse(std::string("the ") + tableName(type) + " table has a format unknown here (" +
                  hex + ")");
  }
  Status readToc();
  // The first table of `type`, read from after its format word in its own byte order.
  std::optional<ByteCursor> open(uint32_t type, uint32_t& format) const;
  Status readProperties(RasterFont& font);
  Status readAccelerators(RasterFont& font);
  // The glyphs' metrics; the font's box, as pcf2bdf gives FONTBOUNDINGBOX, their union.
  Result<std::vector<Metric>> readMetrics(RasterFont& font);
  Result<Bitmaps> readBitmaps(size_t metricCount);
  // The glyph names, in place in the table.
  Result<std::vector<std::string_view>> readGlyphNames(size_t metricCount);
  Status readGlyphs(const std::vector<Metric>& metrics, const Bitmaps& bitmaps,
                    const std::vector<std::string_view>& names, RasterFont& font);
  // Adds the record of glyph `index` under `code`, its rows not yet read, within what is
  // left of budget_.
  Status addGlyph(const Metric& m, const Bitmaps& bitmaps, uint16_t index, int code,
                  std::string name, RasterFont& font);
  // Reads each record's rows out of `bitmaps`, or counts them, as `uses` says (empty:
  // every glyph's rows are kept).
  void readRows(const Bitmaps& bitmaps, const std::vector<RowUse>& uses, RasterFont& font) const;
  // Takes `cost` bytes from budget_; false when they are not left.
  bool spend(size_t cost) {
    if (cost > budget_) return false;
    budget_ -= cost;
    return true;
  }

  std::string_view bytes_;
  const std::string& fileName_;
  RowChoice rowChoice_;
  std::vector<Table> tables_;
  std::vector<uint16_t> sources_;  // each record's glyph in the PCF tables
  size_t budget_;                  // what the records, names and properties may still take
};

Status PcfReader::readToc() {
  ByteCursor toc(bytes_, kSignature.size(), bytes_.size());
  const uint32_t count = toc.u32();
  if (toc.failed() || count > toc.left() / kTocEntryBytes)
    return refuse("the PCF table of contents counts more tables than the file holds");
  for (uint32_t i = 0; i < count; ++i) {
    Table t{toc.u32(), toc.u32(), toc.u32(), toc.u32()};
    // bdftopcf gives its last table, the accelerators, 28 bytes more than it writes, so a
    // table may claim bytes past the end: it is cut there, and a read past the cut
    // refused as the table's end.
    if (t.offset >= bytes_.size()) {
      return refuse(std::string("the ") + tableName(t.type) + " table (offset " +
                    std::to_string(t.offset) + ") lies past the end of the file (" +
                    std::to_string(bytes_.size()) + " bytes)");
    }
    tables_.push_back(t);
  }
  return Status();
}

std::optional<ByteCursor> PcfReader::open(uint32_t type, uint32_t& format) const {
  for (const Table& t : tables_) {
    if (t.type != type) continue;
    ByteCursor c(bytes_, t.offset, size_t{t.offset} + t.size);
    format = c.u32();
    c.setBigEndian((format & kByteMsbFirst) != 0);
    return c;
  }
  return std::nullopt;
}

// Metrics in X's fonts are 16 bits with a sign, as in BDF; a wider one is refused.
std::optional<int> metric(int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// Properties: nProps(4), nProps x { nameOffset(4) isString(1) value(4) }, padding to a
// multiple of 4, stringBytes(4), the strings (NUL-terminated, at the offsets).
Status PcfReader::readProperties(RasterFont& font) {
  uint32_t format = 0;
  auto c = open(kProperties, format);
  if (!c) return Status();
  if ((format & kFormatKindMask) != kDefaultFormat) return unknownFormat(kProperties, format);
  const uint32_t count = c->u32();
  if (c->failed() || count > c->left() / 9) return endsEarly(kProperties);
  struct Prop {
    uint32_t name;
    bool isString;
    uint32_t value;
  };
  std::vector<Prop> props;
  for (uint32_t i = 0; i < count; ++i) props.push_back({c->u32(), c->u8() != 0, c->u32()});
  if ((count & 3) != 0) c->skip(4 - (count & 3));
  const std::string_view strings = c->bytes(c->u32());
  if (c->failed()) return endsEarly(kProperties);
  // Every string may be the same long one, so what they take is counted.
  auto stringAt = [&](uint32_t offset) -> std::optional<std::string> {
    if (offset >= strings.size()) return std::nullopt;
    const std::string_view s = strings.substr(offset);
    return std::string(s.substr(0, s.find('\0')));
  };
  for (const Prop& p : props) {
    auto name = stringAt(p.name);
    auto text = p.isString ? stringAt(p.value) : std::to_string(static_cast<int32_t>(p.value));
    if (!name || !text) return refuse("a property's name or value lies outside PCF_PROPERTIES");
    if (!spend(64 + name->size() + text->size()))
      return refuse("the properties would take too much memory");
    if (*name == "FONT") continue;  // BDF gives it a line of its own
    if (!p.isString && (*name == "FONT_ASCENT" || *name == "FONT_DESCENT")) {
      auto v = metric(static_cast<int32_t>(p.value));
      if (!v) return refuse(*name + " " + *text + " is not from -32768 to 32767");
      (*name == "FONT_ASCENT" ? font.fontAscent : font.fontDescent) = *v;
    }
    font.properties.emplace(*name, *text);
  }
  // Like pcf2bdf, RESOLUTION goes where RESOLUTION_X and RESOLUTION_Y say it already.
  if (font.properties.count("RESOLUTION_X") && font.properties.count("RESOLUTION_Y"))
    font.properties.erase("RESOLUTION");
  return Status();
}

// Accelerators: 8 flags(1 each) fontAscent(4) fontDescent(4) maxOverlap(4) minBounds and
// maxBounds (uncompressed metrics), ink bounds after them in one format.
Status PcfReader::readAccelerators(RasterFont& font) {
  uint32_t format = 0;
  const uint32_t type = open(kBdfAccelerators, format) ? kBdfAccelerators : kAccelerators;
  auto c = open(type, format);
  if (!c) return Status();
  const uint32_t kind = format & kFormatKindMask;
  if (kind != kDefaultFormat && kind != kAccelWithInkBounds) return unknownFormat(type, format);
  c->skip(8);
  const int32_t ascent = c->s32(), descent = c->s32();
  if (c->failed()) return endsEarly(type);
  if (!metric(ascent) || !metric(descent))
    return refuse(std::string("the font ascent or descent in ") + tableName(type) +
                  " is not from -32768 to 32767");
  // As pcf2bdf does, the properties get what they lack.
  if (!font.fontAscent) {
    font.fontAscent = ascent;
    font.properties.emplace("FONT_ASCENT", std::to_string(ascent));
  }
  if (!font.fontDescent) {
    font.fontDescent = descent;
    font.properties.emplace("FONT_DESCENT", std::to_string(descent));
  }
  return Status();
}

// Metrics: count(4) then 12-byte metrics, or compressed: count(2) then 5-byte metrics.
Result<std::vector<Metric>> PcfReader::readMetrics(RasterFont& font) {
  uint32_t format = 0;
  auto c = open(kMetrics, format);
  if (!c) return refuse("no PCF_METRICS table");
  const uint32_t kind = format & kFormatKindMask;
  if (kind != kDefaultFormat && kind != kCompressedMetrics) return unknownFormat(kMetrics, format);
  const bool compressed = kind == kCompressedMetrics;
  const int64_t count = compressed ? int64_t{c->s16()} : int64_t{c->s32()};
  if (c->failed() || count < 0 || static_cast<uint64_t>(count) > c->left() / (compressed ? 5 : 12))
    return endsEarly(kMetrics);
  std::vector<Metric> out(static_cast<size_t>(count));
  for (Metric& m : out) {
    if (compressed) {
      m = {c->u8() - 0x80, c->u8() - 0x80, c->u8() - 0x80, c->u8() - 0x80, c->u8() - 0x80};
    } else {
      m = {c->s16(), c->s16(), c->s16(), c->s16(), c->s16()};
      c->skip(2);  // attributes
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const Metric& m = out[i];
    font.boxX = i == 0 ? m.lsb : std::min(font.boxX, m.lsb);
    font.boxWidth = i == 0 ? m.rsb : std::max(font.boxWidth, m.rsb);  // the right edge, for now
    font.boxHeight = i == 0 ? m.ascent : std::max(font.boxHeight, m.ascent);
    font.boxY = i == 0 ? m.descent : std::max(font.boxY, m.descent);
  }
  font.boxWidth -= font.boxX;
  font.boxHeight += font.boxY;
  font.boxY = -font.boxY;
  return out;
}

// Bitmaps: count(4), count x offset(4), the data's size for each glyph padding
// 1, 2, 4, 8 (4 each), the data: each glyph's rows top first, each padded to the
// format's glyph padding, in units of the format's scan unit.
Result<Bitmaps> PcfReader::readBitmaps(size_t metricCount) {
  uint32_t format = 0;
  auto c = open(kBitmaps, format);
  if (!c) return refuse("no PCF_BITMAPS table");
  if ((format & kFormatKindMask) != kDefaultFormat) return unknownFormat(kBitmaps, format);
  const uint32_t count = c->u32();
  if (c->failed() || count > c->left() / 4) return endsEarly(kBitmaps);
  if (count != metricCount) {
    return refuse("PCF_BITMAPS holds " + std::to_string(count) + " glyphs and PCF_METRICS " +
                  std::to_string(metricCount));
  }
  Bitmaps out;
  out.padBytes = glyphPadBytes(format);
  for (uint32_t i = 0; i < count; ++i) out.offsets.push_back(c->u32());
  uint32_t sizes[4] = {c->u32(), c->u32(), c->u32(), c->u32()};
  out.data = c->bytes(sizes[format & 3]);
  if (c->failed()) return endsEarly(kBitmaps);
  // To BDF's order, bit 7 leftmost and the bytes in the row's order: the bits of every
  // byte turned when the least significant comes first; then, when the byte order is the
  // opposite of the bit order, each scan unit's bytes turned, within each glyph (as
  // bdftopcf writes them: a glyph whose bitmap is no whole number of units, with a
  // padding below the unit, keeps its last bytes as they are).
  const bool msbBit = (format & kBitMsbFirst) != 0;
  out.lsbBitFirst = !msbBit;
  if (msbBit != ((format & kByteMsbFirst) != 0)) out.swapUnitBytes = scanUnitBytes(format);
  return out;
}

// Glyph names: count(4), count x offset(4), stringBytes(4), the names (NUL-terminated).
Result<std::vector<std::string_view>> PcfReader::readGlyphNames(size_t metricCount) {
  uint32_t format = 0;
  auto c = open(kGlyphNames, format);
  if (!c) return std::vector<std::string_view>();
  if ((format & kFormatKindMask) != kDefaultFormat) return unknownFormat(kGlyphNames, format);
  const uint32_t count = c->u32();
  if (c->failed() || count > c->left() / 4) return endsEarly(kGlyphNames);
  if (count != metricCount) {
    return refuse("PCF_GLYPH_NAMES names " + std::to_string(count) + " glyphs and PCF_METRICS " +
                  "holds " + std::to_string(metricCount));
  }
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < count; ++i) offsets.push_back(c->u32());
  const std::string_view strings = c->bytes(c->u32());
  if (c->failed()) return endsEarly(kGlyphNames);
  std::vector<std::string_view> names;
  for (uint32_t offset : offsets) {
    if (offset >= strings.size()) return refuse("a glyph name lies outside PCF_GLYPH_NAMES");
    const std::string_view s = strings.substr(offset);
    names.emplace_back(s.substr(0, s.find('\0')));
  }
  return names;
}

// The name pcf2bdf gives a glyph without one: its character when printable, else its code.
std::string defaultName(int code) {
  if (code >= 0x21 && code <= 0x7E) return std::string(1, static_cast<char>(code));
  return fontstore::codeDigits(static_cast<uint16_t>(code));
}

Status PcfReader::addGlyph(const Metric& m, const Bitmaps& bitmaps, uint16_t index, int code,
                           std::string name, RasterFont& font) {
  const std::string label = "glyph " + std::to_string(index) + " (code " +
                            fontstore::codeText(static_cast<uint64_t>(code)) + ")";
  RasterGlyph g;
  g.name = std::move(name);
  // A height code of its own travels in the glyph's name, as the BDF it came from wrote it.
  g.heightCode = heightCodeOfName(g.name);
  g.encoding = code;
  g.dwidth = m.width;
  g.bbxWidth = m.rsb - m.lsb;
  g.bbxHeight = m.ascent + m.descent;
  g.bbxX = m.lsb;
  g.bbxY = -m.descent;
  if (g.bbxWidth < 0 || g.bbxHeight < 0)
    return refuse(label + " has a negative width or height in PCF_METRICS");
  const size_t rowBytes = static_cast<size_t>(g.bbxWidth + 7) / 8;
  const size_t stride = (rowBytes + bitmaps.padBytes - 1) / bitmaps.padBytes * bitmaps.padBytes;
  const size_t rows = static_cast<size_t>(g.bbxHeight);
  const size_t offset = bitmaps.offsets[index];
  if (offset > bitmaps.data.size() || rows * stride > bitmaps.data.size() - offset)
    return refuse(label + "'s bitmap lies outside PCF_BITMAPS");
  if (!spend(recordCost(rows, rowBytes)))
    return refuse("the font's glyphs would take too much memory as records");
  font.glyphs.push_back(std::move(g));
  sources_.push_back(index);
  return Status();
}

void PcfReader::readRows(const Bitmaps& bitmaps, const std::vector<RowUse>& uses,
                         RasterFont& font) const {
  std::vector<uint8_t> bits;
  for (size_t k = 0; k < font.glyphs.size(); ++k) {
    const RowUse use = uses.empty() ? RowUse::kRows : uses[k];
    if (use == RowUse::kNone) continue;
    RasterGlyph& g = font.glyphs[k];
    const size_t rowBytes = static_cast<size_t>(g.bbxWidth + 7) / 8;
    const size_t stride = (rowBytes + bitmaps.padBytes - 1) / bitmaps.padBytes * bitmaps.padBytes;
    const size_t rows = static_cast<size_t>(g.bbxHeight);
    const std::string_view data = bitmaps.data.substr(bitmaps.offsets[sources_[k]], rows * stride);
    bits.assign(data.begin(), data.end());
    if (bitmaps.lsbBitFirst) {
      for (uint8_t& b : bits) {
        uint8_t r = 0;
        for (int j = 0; j < 8; ++j) r = static_cast<uint8_t>(r | ((b >> j) & 1) << (7 - j));
        b = r;
      }
    }
    const size_t unit = bitmaps.swapUnitBytes;
    for (size_t j = 0; unit > 1 && j + unit <= bits.size(); j += unit)
      std::reverse(bits.begin() + static_cast<ptrdiff_t>(j),
                   bits.begin() + static_cast<ptrdiff_t>(j + unit));
    if (use == RowUse::kRows) g.bits.reserve(rows * rowBytes);
    for (size_t r = 0; r < rows; ++r) {
      const std::span<const uint8_t> row = std::span(bits).subspan(r * stride, rowBytes);
      if (use == RowUse::kRows) {
        g.addRow(row);
      } else {
        font.countInk(g, r, row);
      }
    }
  }
}

// Encodings: firstByte2(2) lastByte2(2) firstByte1(2) lastByte1(2) defaultChar(2), then
// for each byte1 from first to last, for each byte2 from first to last, the glyph(2)
// (kNoGlyph for none).
Status PcfReader::readGlyphs(const std::vector<Metric>& metrics, const Bitmaps& bitmaps,
                             const std::vector<std::string_view>& names, RasterFont& font) {
  uint32_t format = 0;
  auto c = open(kBdfEncodings, format);
  if (!c) return refuse("no PCF_BDF_ENCODINGS table");
  if ((format & kFormatKindMask) != kDefaultFormat) return unknownFormat(kBdfEncodings, format);
  const int firstCol = c->s16(), lastCol = c->s16(), firstRow = c->s16(), lastRow = c->s16();
  const uint16_t defaultChar = c->u16();
  if (c->failed()) return endsEarly(kBdfEncodings);
  if (firstCol < 0 || firstRow < 0 || firstCol > lastCol || firstRow > lastRow || lastCol > 255 ||
      lastRow > 255)
    return refuse("PCF_BDF_ENCODINGS gives byte ranges that are no ranges of bytes");
  if (defaultChar != kNoGlyph && !font.properties.count("DEFAULT_CHAR"))
    font.properties.emplace("DEFAULT_CHAR", std::to_string(static_cast<int16_t>(defaultChar)));
  const size_t cols = static_cast<size_t>(lastCol - firstCol + 1);
  const size_t entries = cols * static_cast<size_t>(lastRow - firstRow + 1);
  if (entries > c->left() / 2) return endsEarly(kBdfEncodings);
  for (size_t i = 0; i < entries; ++i) {
    const uint16_t index = c->u16();
    if (index == kNoGlyph) continue;
    const int code = static_cast<int>((i / cols + static_cast<size_t>(firstRow)) * 256 + i % cols +
                                      static_cast<size_t>(firstCol));
    if (index >= metrics.size())
      return refuse("PCF_BDF_ENCODINGS gives code " +
                    fontstore::codeText(static_cast<uint64_t>(code)) + " glyph " +
                    std::to_string(index) + " of " + std::to_string(metrics.size()));
    // A name is copied only within the budget: every glyph may name the same long string.
    if (!names.empty() && !spend(names[index].size()))
      return refuse("the font's glyphs would take too much memory as records");
    std::string name = names.empty() ? defaultName(code) : std::string(names[index]);
    if (Status s = addGlyph(metrics[index], bitmaps, index, code, std::move(name), font); !s.ok())
      return s;
  }
  return Status();
}

Result<RasterFont> PcfReader::read() {
  if (!isPcf(bytes_)) return refuse("not a PCF file (it does not begin with \\1fcp)");
  RasterFont font;
  if (Status s = readToc(); !s.ok()) return s;
  if (Status s = readProperties(font); !s.ok()) return s;
  if (Status s = readAccelerators(font); !s.ok()) return s;
  auto metrics = readMetrics(font);
  if (!metrics.ok()) return metrics.status();
  auto bitmaps = readBitmaps(metrics->size());
  if (!bitmaps.ok()) return bitmaps.status();
  auto names = readGlyphNames(metrics->size());
  if (!names.ok()) return names.status();
  if (Status s = readGlyphs(*metrics, *bitmaps, *names, font); !s.ok()) return s;
  readRows(*bitmaps, rowChoice_ ? rowChoice_(font) : std::vector<RowUse>(), font);
  return font;
}

}  // namespace

bool isPcf(std::string_view bytes) { return bytes.substr(0, kSignature.size()) == kSignature; }

Result<RasterFont> parsePcf(std::string_view bytes, const std::string& fileName,
                            const RowChoice& rowChoice) {
  return PcfReader(bytes, fileName, rowChoice).read();
}

}  // namespace fontfile
