/*
 * Builds a synthetic font file from a short list of glyph runs, along with the font table a reader
 * should get from it. Pixels come from a formula shared by both sides, so file and table can be
 * compared without stored images. build() paints the runs into one section per glyph width, writes
 * the block and its checksum, then adds the prefix, the header chain and the tail. The position
 * queries follow the same layout, and blockLength() reads its answer from a freshly built file.
 */
#include "testkit/target_fixture.h"

#include <map>

namespace testkit {

namespace {

int heightOf(uint8_t heightCode) {
  switch (heightCode) {
    case 6:
      return 8;
    case 169:
    case 170:
      return 13;
    case 197:
      return 6;
    // An unlisted code has height 0: its run takes no rows and paints nothing.
    default:
      return 0;
  }
}

// Section pixels of one width: row -> column mask, grown as needed.
struct Section {
  std::vector<uint16_t> rows;
  uint32_t next = 0;  // where an automatically placed run goes
};

}  // namespace

// Depends on nothing but its arguments. For code 0x41 in row 0, column 0 gives remainder 4 and is
// clear, and column 1 gives 2 and is set.
bool fixturePixel(uint16_t code, int row, int column) {
  return ((code * 37u + static_cast<unsigned>(row) * 11u + static_cast<unsigned>(column) * 5u) %
          7u) < 3u;
}

void putBe16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v >> 8);
  f[at + 1] = static_cast<uint8_t>(v);
}
void putBe24(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = static_cast<uint8_t>(v >> 16);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
  f[at + 2] = static_cast<uint8_t>(v);
}
uint32_t getBe32(const std::vector<uint8_t>& f, size_t at) {
  return uint32_t{f[at]} << 24 | uint32_t{f[at + 1]} << 16 | uint32_t{f[at + 2]} << 8 | f[at + 3];
}

TargetFixture TargetFixture::typical() {
  TargetFixture t;
  t.fonts[0] = {"Alpha", {{0x41, 26, 7}, {0x61, 3, 5, 6}, {0x30, 10, 13, 169}}};
  // Three codes from 0xFFFE wrap round in 16 bits: 0xFFFE, 0xFFFF, 0.
  t.fonts[1] = {"Beta", {{0x20, 5, 3, 197}, {0xFFFE, 3, 8, 170}}};
  t.fonts[2] = {"Gamma", {{0x41, 4, 7}, {0x100, 2, 2, 6}}};
  t.fonts[3] = {"Delta", {{0x21, 1, 12, 197}}};
  for (size_t i = 0; i < t.trailer.size(); ++i) t.trailer[i] = static_cast<uint8_t>(0xA0 + i);
  for (size_t i = 0; i < t.footer.size(); ++i) t.footer[i] = static_cast<uint8_t>(0xF0 - i);
  return t;
}

size_t TargetFixture::blockLength() const {
  std::vector<uint8_t> file = build();
  // The field holds the block's length less 1044, as build() stores it, and counts from the
  // block's start, hence the prefix.
  return (size_t{file[prefix + 1050]} << 8 | file[prefix + 1051]) + 1044;
}

size_t TargetFixture::chainEnd() const {
  if (headerGaps.empty()) return prefix + 592 + 16;
  size_t p = prefix + blockLength();
  size_t last = 0;
  // Each gap precedes a 32-byte header. With gaps 10 and 0, the headers start 10 and 42 bytes past
  // the block, and the result is 58 past it.
  for (size_t gap : headerGaps) {
    last = p + gap;
    p = last + 32;
  }
  return last + 16;
}

size_t TargetFixture::tailStart() const {
  // Without headers behind the block the scan stops inside the block's head, at 624.
  size_t first = headerGaps.empty() ? prefix + 624
                                    : chainEnd() + 16 + ffRun;  // header bytes 16..31 are 0xFF too
  // Alignment counts from the block's start, not the file's: a distance of 2005 leaves 5 over, so
  // 11 are added to reach 2016.
  size_t misalign = (first - prefix) % 16;
  return misalign ? first + 16 - misalign : first;
}

std::vector<uint8_t> TargetFixture::build() const {
  std::map<int, Section> sections;
  for (const FixtureFont& f : fonts) {
    for (const FixtureRun& r : f.runs) {
      Section& s = sections[r.width];
      const int h = heightOf(r.heightCode);
      uint32_t start = r.startRow ? *r.startRow : s.next;
      uint32_t end = start + static_cast<uint32_t>(r.count * h);
      // Rows only grow, so a run placed at a given row can lie over earlier ones; their pixels are
      // then combined.
      if (s.rows.size() < end) s.rows.resize(end, 0);
      for (int k = 0; k < r.count; ++k) {
        uint16_t code = static_cast<uint16_t>(r.firstCode + k);
        for (int m = 0; m < h; ++m) {
          for (int x = 0; x < r.width; ++x) {
            if (fixturePixel(code, m, x))
              s.rows[start + static_cast<uint32_t>(k * h + m)] |= static_cast<uint16_t>(1u << x);
          }
        }
      }
      if (!r.startRow || end > s.next) s.next = std::max(s.next, end);
    }
  }

  std::vector<uint8_t> block(1260, 0x5A);  // bytes of no meaning carry a marker value
  const uint8_t sig[5] = {'P', 'P', 'M', 0, 'V'};
  std::copy(sig, sig + 5, block.begin());
  // The first chain header at 592; its link is patched below.
  for (size_t i = 592; i < 624; ++i) block[i] = static_cast<uint8_t>(0x30 + (i - 592));
  for (size_t f = 0; f < 4; ++f) {
    // Four font heads of 44 bytes from 1080 end at 1256, inside the 1260 bytes laid out above; the
    // run records are appended after those.
    size_t h = 1080 + 44 * f;
    // The number of runs is stored less one, so three runs are written as 2. Each font needs at
    // least one run, or the value wraps to 0xFFFF.
    putBe16(block, h + 18, static_cast<uint16_t>(fonts[f].runs.size() - 1));
    for (size_t i = 0; i < 16; ++i)
      block[h + 28 + i] = i < fonts[f].name.size() ? static_cast<uint8_t>(fonts[f].name[i]) : 0;
  }

  // Run records.
  std::map<int, uint32_t> placed;
  for (const FixtureFont& f : fonts) {
    for (const FixtureRun& r : f.runs) {
      uint32_t start = r.startRow ? *r.startRow : placed[r.width];
      if (!r.startRow) placed[r.width] += static_cast<uint32_t>(r.count * heightOf(r.heightCode));
      uint8_t rec[8];
      // The last code is inclusive: 26 codes from 0x41 end at 0x5A.
      uint16_t last = static_cast<uint16_t>(r.firstCode + r.count - 1);
      rec[0] = static_cast<uint8_t>(r.firstCode >> 8);
      rec[1] = static_cast<uint8_t>(r.firstCode);
      rec[2] = static_cast<uint8_t>(last >> 8);
      rec[3] = static_cast<uint8_t>(last);
      // Start row, width less 2 and a height flag share 24 bits. Row 24, width 5 and height 8 give
      // 1536 + 12 + 1, or 0x60D. The start row has 18 bits.
      uint32_t v = start << 6 | static_cast<uint32_t>(r.width - 2) << 2 |
                   (heightOf(r.heightCode) == 6 ? 0u : 1u);
      rec[4] = static_cast<uint8_t>(v >> 16);
      rec[5] = static_cast<uint8_t>(v >> 8);
      rec[6] = static_cast<uint8_t>(v);
      rec[7] = r.heightCode;
      block.insert(block.end(), rec, rec + 8);
    }
  }
  block.insert(block.end(), trailer.begin(), trailer.end());

  // Width records and sections.
  std::vector<uint8_t> area;
  std::vector<uint8_t> records(144, 0);
  // Widths 2 to 13 each get a 12-byte record, with zero rows when no run uses the width. A run of
  // another width would get no record.
  for (int w = 2; w <= 13; ++w) {
    const Section& s = sections[w];
    // Rows are rounded up to whole groups of eight, since a byte holds eight rows of one column:
    // 18 become 24.
    uint32_t rows = static_cast<uint32_t>((s.rows.size() + 7) / 8 * 8);
    size_t at = static_cast<size_t>(w - 2) * 12;
    // The offset counts from this record's own start: the records still to come, itself included,
    // then the sections already written. For width 13 the first part is 12.
    putBe16(records, at + 2,
            static_cast<uint16_t>(static_cast<size_t>(12 * (14 - w)) + area.size()));
    records[at + 5] = 1;
    records[at + 7] = static_cast<uint8_t>(w);
    putBe16(records, at + 10, static_cast<uint16_t>(rows));
    size_t base = area.size();
    area.resize(base + rows / 8 * static_cast<size_t>(w), 0);
    for (size_t y = 0; y < s.rows.size(); ++y) {
      for (int x = 0; x < w; ++x) {
        // Each group of eight rows takes one byte per column. At width 5, row 10 of column 3 is
        // bit 2 of byte 8 in the section.
        if (s.rows[y] & (1u << x))
          area[base + y / 8 * static_cast<size_t>(w) + static_cast<size_t>(x)] |=
              static_cast<uint8_t>(1u << (y % 8));
      }
    }
    area.resize((area.size() + 3) / 4 * 4, 0);
  }
  block.insert(block.end(), records.begin(), records.end());
  block.insert(block.end(), area.begin(), area.end());
  block.insert(block.end(), footer.begin(), footer.end());
  // The length must be set before summing, because the sum covers it. The sum's own field at 1044
  // and the chain header at 592 lie before the summed range, so filling them in later does not
  // upset it.
  putBe16(block, 1050, static_cast<uint16_t>(block.size() - 1044));
  uint32_t sum = 0;
  for (size_t i = 1048; i + 4 <= block.size(); i += 4) sum += getBe32(block, i);
  block[1044] = static_cast<uint8_t>(sum >> 24);
  block[1045] = static_cast<uint8_t>(sum >> 16);
  block[1046] = static_cast<uint8_t>(sum >> 8);
  block[1047] = static_cast<uint8_t>(sum);

  std::vector<uint8_t> file;
  for (size_t i = 0; i < prefix; ++i) file.push_back(static_cast<uint8_t>(i * 13 + 1));
  size_t blockAt = file.size();
  file.insert(file.end(), block.begin(), block.end());

  // Header chain behind the block.
  size_t prevHeader = blockAt + 592;
  auto finishHeader = [&](size_t at, bool last, size_t next) {
    // The link is the distance from this header to the next in bytes 21 to 23; 0xFFFFFF ends the
    // chain, and `next` is then unused.
    putBe24(file, at + 21, last ? 0xFFFFFF : static_cast<uint32_t>(next - at));
    if (last) {
      for (size_t i = 16; i < 32; ++i) file[at + i] = 0xFF;
    }
  };
  for (size_t k = 0; k < headerGaps.size(); ++k) {
    file.insert(file.end(), headerGaps[k], 0x11);
    size_t at = file.size();
    for (int i = 0; i < 32; ++i) file.push_back(static_cast<uint8_t>(0x40 + i));
    // A header's link can be written only once the next one's position is known, so each pass
    // completes the header before it, starting with the one inside the block.
    finishHeader(prevHeader, false, at);
    prevHeader = at;
  }
  finishHeader(prevHeader, true, 0);
  if (headerGaps.empty()) {
    file.insert(file.end(), tailLength, 0x22);
    return file;
  }
  file.insert(file.end(), ffRun, 0xFF);
  // The first tail byte is not 0xFF, so the run of 0xFF before it ends exactly where `ffRun` says.
  for (size_t i = 0; i < tailLength; ++i)
    file.push_back(static_cast<uint8_t>(i == 0 ? 0x7E : i * 3));
  return file;
}

fontstore::FontTable TargetFixture::expectedFonts() const {
  fontstore::FontTable table;
  fontstore::allocateGlyphArrays(table);
  for (size_t f = 0; f < 4; ++f) {
    std::string name = fonts[f].name;
    // Names are filled with spaces here, while the file fills them with zero bytes.
    name.resize(16, ' ');
    table[f].name.assign(name);
    // The index runs on across the runs of a font: the first font's 26, 3 and 10 glyphs take
    // places 0 to 38, and its count is 39.
    int n = 0;
    for (const FixtureRun& r : fonts[f].runs) {
      const int h = heightOf(r.heightCode);
      for (int k = 0; k < r.count; ++k, ++n) {
        fontstore::Glyph& g = table[f].glyphs[static_cast<size_t>(n)];
        g.code = static_cast<uint16_t>(r.firstCode + k);
        g.width = r.width;
        g.heightCode = r.heightCode;
        for (int m = 0; m < h; ++m) {
          for (int x = 0; x < r.width; ++x) {
            if (fixturePixel(g.code, m, x))
              g.rows[m] = static_cast<uint16_t>(g.rows[m] | (1u << x));
          }
        }
      }
    }
    table[f].glyphCount = static_cast<uint16_t>(n);
  }
  return table;
}

}  // namespace testkit
