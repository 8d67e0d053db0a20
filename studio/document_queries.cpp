// What the document says of its current store: the room, what stops a rebuild, the
// changes, the rebuilt file and the dump.
#include <utility>

#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "room/room_plan.h"
#include "studio/document.h"

namespace studio {

namespace {

// The name the room's queries give the rebuilt file; it never reaches the user.
constexpr const char* kCheckOutName = "rebuilt file";

// A line for every glyph whose width the block cannot hold, in the rebuild's words.
std::vector<std::string> widthBlockers(const fontstore::FontTable& fonts) {
  std::vector<std::string> lines;
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    for (const fontstore::Glyph& g : fontstore::glyphsInUse(fonts[f])) {
      if (fontstore::isGlyphWidth(g.width)) continue;
      lines.push_back(fontstore::widthRefusal("Glyph " + fontstore::codeText(g.code) + " of font " +
                                                  std::to_string(f) + " has width " +
                                                  std::to_string(g.width),
                                              "a rebuild needs"));
    }
  }
  return lines;
}

}  // namespace

io::Result<RebuildCheck> Document::rebuildCheck() const {
  RebuildCheck check;
  check.blockers = widthBlockers(current_.fonts);
  if (!isDump()) {
    ByteFiles files;
    files.put(name_, fileBytes_);
    auto budget = room::blockBudget(files, name_, current_.positions);
    if (!budget.ok()) return budget.status();
    check.budgetBytes = *budget;
  }
  if (!check.blockers.empty()) return check;
  auto length = room::encodedLength(current_.fonts, current_.trailer);
  if (!length.ok()) {
    check.blockers.push_back(length.status().report());
    return check;
  }
  check.encodedBytes = *length;
  if (!check.budgetBytes || *length <= *check.budgetBytes) return check;
  const int64_t over = *length - *check.budgetBytes;
  auto rebuilt = rebuiltFile(kCheckOutName);
  std::string line = rebuilt.ok() ? "The new font block does not fit" : rebuilt.status().report();
  check.blockers.push_back(line + "; " + std::to_string(over) + (over == 1 ? " byte" : " bytes") +
                           " too many");
  for (size_t f = 0; f < fontstore::kFontCount; ++f) {
    const size_t kept =
        room::glyphsThatFit(current_.fonts, f, current_.trailer, *check.budgetBytes);
    if (kept < fontstore::glyphsInUse(current_.fonts[f]).size()) {
      check.blockers.push_back(room::fittingText(current_.fonts, f, kept));
      check.glyphsThatFit[f] = kept;
    }
  }
  return check;
}

inspect::StoreDiff Document::changes() const { return inspect::diffStores(opened_, current_); }

io::Result<Bytes> Document::rebuiltFile(const std::string& outName) const {
  if (isDump()) {
    return io::Status::refused(name_ + " is a dump file: there is no target file to rebuild");
  }
  ByteFiles files;
  files.put(name_, fileBytes_);
  files.reserveEach(fileBytes_->size());
  storefile::LoadedStore store = current_;
  std::vector<uint8_t> frame(64000);
  io::Status s = codec::writeRebuiltFile(files, name_, outName, store.positions, store.fonts,
                                         store.trailer, frame);
  if (!s.ok()) return s;
  // The only holder of the rebuilt bytes now: taken over, not copied.
  return std::move(*files.take(outName));
}

Bytes Document::dumpBytes() const { return dumpfile::encodeDump(current_.fonts, current_.trailer); }

}  // namespace studio
