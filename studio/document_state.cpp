// The document saved as one byte string for the browser's storage, and restored.
//
// Layout, little-endian:
//   magic "FBSTUDIO"(8) version(1) where the file is(1): 0 here, 1 kept apart
//   name length(4) name
//   file length(8), then the opened file's bytes (the opened store is read from them
//   again) or, for a file kept apart, their 64-bit FNV-1a(8)
//   step count(4) position(4)
//   per step: name length(4) name, change count(1),
//             per change: font(1), name before(17) and after(17) as the dump file lays a
//             name out, glyph count before(2) and after(2), records in the array
//             before(2) and after(2), record count(4), per record: index(2), the glyph
//             before(32) and after(32) as the dump file lays a glyph out
//   clipboard: a font of the dump file (25619) holding the copied glyphs
//   checksum(8): 64-bit FNV-1a of every byte before it
#include <algorithm>
#include <cstring>
#include <utility>

#include "dumpfile/dump_file.h"
#include "studio/document.h"

namespace studio {

namespace {

constexpr char kMagic[8] = {'F', 'B', 'S', 'T', 'U', 'D', 'I', 'O'};
constexpr uint8_t kVersion = 3;
constexpr uint8_t kFileHere = 0;
constexpr uint8_t kFileApart = 1;
constexpr size_t kChecksumSize = 8;

uint64_t fnv1a(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

void putLe(Bytes& out, uint64_t v, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One font as the dump file lays it out: it goes in front of a dump's first font.
void putFont(Bytes& out, const fontstore::Font& font) {
  fontstore::FontTable table;
  fontstore::allocateGlyphArrays(table);
  table[0] = font;
  table[0].glyphs.resize(fontstore::kMaxGlyphs);
  const Bytes dump = dumpfile::encodeDump(table, {});
  out.insert(out.end(), dump.begin(), dump.begin() + dumpfile::kFontDumpSize);
}

void putName(Bytes& out, const fontstore::FontName& name) {
  out.push_back(name.length);
  out.insert(out.end(), name.chars.begin(), name.chars.end());
}

void putGlyph(Bytes& out, const fontstore::Glyph& g) {
  putLe(out, g.code, 2);
  putLe(out, g.rowOffset, 2);
  out.push_back(g.width);
  out.push_back(g.heightCode);
  for (uint16_t row : g.rows) putLe(out, row, 2);
}

void putChange(Bytes& out, const FontChange& c) {
  out.push_back(c.font);
  putName(out, c.nameBefore);
  putName(out, c.nameAfter);
  for (uint16_t v : {c.countBefore, c.countAfter, c.sizeBefore, c.sizeAfter}) putLe(out, v, 2);
  putLe(out, c.records.size(), 4);
  for (const FontChange::Record& r : c.records) {
    putLe(out, r.index, 2);
    putGlyph(out, r.before);
    putGlyph(out, r.after);
  }
}

// Reads what putLe and putFont wrote, within the bytes; fails once past their end.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::span<const uint8_t> take(uint64_t n) {
    if (!ok_ || n > bytes_.size() - at_) {
      ok_ = false;
      return {};
    }
    auto s = bytes_.subspan(at_, static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return s;
  }
  uint64_t le(int size) {
    uint64_t v = 0;
    std::span<const uint8_t> s = take(static_cast<uint64_t>(size));
    for (size_t i = 0; i < s.size(); ++i) v |= uint64_t{s[i]} << (8 * i);
    return v;
  }
  std::string text() {
    std::span<const uint8_t> s = take(le(4));
    return {s.begin(), s.end()};
  }
  fontstore::Font font() {
    std::span<const uint8_t> s = take(dumpfile::kFontDumpSize);
    if (!ok_) return {};
    Bytes dump(dumpfile::kDumpFileSize, 0);
    std::memcpy(dump.data(), s.data(), s.size());
    fontstore::FontTable table;
    fontstore::allocateGlyphArrays(table);
    fontstore::RunTableTrailer trailer{};
    if (!dumpfile::decodeDump(dump, "", table, trailer).ok()) ok_ = false;
    return std::move(table[0]);
  }
  fontstore::FontName name() {
    fontstore::FontName n;
    n.length = static_cast<uint8_t>(le(1));
    std::span<const uint8_t> chars = take(n.chars.size());
    if (ok_) std::copy(chars.begin(), chars.end(), n.chars.begin());
    return n;
  }
  fontstore::Glyph glyph() {
    fontstore::Glyph g{};
    g.code = static_cast<uint16_t>(le(2));
    g.rowOffset = static_cast<uint16_t>(le(2));
    g.width = static_cast<uint8_t>(le(1));
    g.heightCode = static_cast<uint8_t>(le(1));
    for (uint16_t& row : g.rows) row = static_cast<uint16_t>(le(2));
    return g;
  }
  // A change as putChange wrote it; fails on a font past the fourth and on records that
  // are not in rising index order within the larger array.
  FontChange change() {
    FontChange c;
    c.font = static_cast<uint8_t>(le(1));
    c.nameBefore = name();
    c.nameAfter = name();
    for (uint16_t* v : {&c.countBefore, &c.countAfter, &c.sizeBefore, &c.sizeAfter})
      *v = static_cast<uint16_t>(le(2));
    const uint64_t count = le(4);
    const size_t size = std::max(c.sizeBefore, c.sizeAfter);
    if (c.font >= fontstore::kFontCount || count > size) ok_ = false;
    for (uint64_t i = 0; ok_ && i < count; ++i) {
      FontChange::Record r;
      r.index = static_cast<uint16_t>(le(2));
      r.before = glyph();
      r.after = glyph();
      if (r.index >= size || (!c.records.empty() && r.index <= c.records.back().index)) ok_ = false;
      c.records.push_back(r);
    }
    return c;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

io::Status damaged() {
  return io::Status::refused("The saved studio document is damaged; it was not restored");
}

std::deque<Step> readSteps(Reader& in, size_t count) {
  std::deque<Step> steps;
  for (size_t i = 0; in.ok() && i < count; ++i) {
    Step step{in.text(), {}};
    const uint64_t changes = in.le(1);
    for (uint64_t c = 0; in.ok() && c < changes; ++c) step.changes.push_back(in.change());
    steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace

Bytes Document::serialize(const Clipboard& clipboard, FileBytes file) const {
  Bytes out(std::begin(kMagic), std::end(kMagic));
  out.push_back(kVersion);
  out.push_back(file == FileBytes::kApart ? kFileApart : kFileHere);
  putLe(out, name_.size(), 4);
  out.insert(out.end(), name_.begin(), name_.end());
  putLe(out, fileBytes_->size(), 8);
  if (file == FileBytes::kApart) {
    putLe(out, fnv1a(*fileBytes_), 8);
  } else {
    out.insert(out.end(), fileBytes_->begin(), fileBytes_->end());
  }
  putLe(out, history_.steps().size(), 4);
  putLe(out, history_.position(), 4);
  for (const Step& step : history_.steps()) {
    putLe(out, step.name.size(), 4);
    out.insert(out.end(), step.name.begin(), step.name.end());
    putLe(out, step.changes.size(), 1);
    for (const FontChange& c : step.changes) putChange(out, c);
  }
  fontstore::Font copied;
  copied.glyphs = clipboard.glyphs;
  copied.glyphCount = static_cast<uint16_t>(clipboard.glyphs.size());
  putFont(out, copied);
  putLe(out, fnv1a(out), static_cast<int>(kChecksumSize));
  return out;
}

io::Result<Document> Document::restore(std::span<const uint8_t> bytes, Clipboard& clipboard,
                                       HistoryLimits limits, const Bytes* apartFile) {
  if (bytes.size() < sizeof kMagic + 2 + kChecksumSize ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return io::Status::refused("These bytes are no saved studio document; nothing was restored");
  }
  if (bytes[sizeof kMagic] != kVersion) {
    return io::Status::refused("The saved studio document is of another version (" +
                               std::to_string(bytes[sizeof kMagic]) + "); it was not restored");
  }
  const auto body = bytes.first(bytes.size() - kChecksumSize);
  Reader check(bytes.last(kChecksumSize));
  if (check.le(static_cast<int>(kChecksumSize)) != fnv1a(body)) return damaged();
  const uint8_t where = bytes[sizeof kMagic + 1];
  if (where != kFileHere && where != kFileApart) return damaged();
  Reader in(body.subspan(sizeof kMagic + 2));
  const std::string name = in.text();
  const uint64_t fileSize = in.le(8);
  std::span<const uint8_t> file;
  if (where == kFileApart) {
    const uint64_t hash = in.le(8);
    if (!apartFile || apartFile->size() != fileSize || fnv1a(*apartFile) != hash) {
      return io::Status::refused("The file of the saved studio document (" + name +
                                 ") is missing or another; it was not restored");
    }
    file = *apartFile;
  } else {
    file = in.take(fileSize);
  }
  const size_t count = static_cast<size_t>(in.le(4));
  const size_t position = static_cast<size_t>(in.le(4));
  std::deque<Step> steps = readSteps(in, count);
  fontstore::Font copied = in.font();
  if (!in.ok() || !in.atEnd() || steps.size() != count || position > count) return damaged();
  auto doc = open(name, Bytes(file.begin(), file.end()), limits);
  if (!doc.ok()) return doc.status();
  doc->history_.assign(std::move(steps), position);
  for (size_t i = 0; i < position; ++i) {
    for (const FontChange& c : doc->history_.steps()[i].changes)
      c.redo(doc->current_.fonts[c.font]);
  }
  auto glyphs = fontstore::glyphsInUse(copied);
  clipboard.glyphs.assign(glyphs.begin(), glyphs.end());
  return doc;
}

}  // namespace studio
