#include "tools/rebuilt_output.h"

#include <vector>

#include "codec/rebuild.h"
#include "dumpfile/dump_file.h"
#include "io/derived_name.h"
#include "io/output_guard.h"
#include "room/room_plan.h"

namespace tools {

namespace {

// `refusal` (the rebuild's) with the room facts appended when the store's new block is
// over what the target gives it; any other status as it is. The facts are found again
// from the store and the target, not read from the rebuild's words.
io::Status withRoomFacts(io::FileSystem& files, const std::string& target,
                         const storefile::LoadedStore& loaded, const io::Status& refusal,
                         std::optional<size_t> lowestCodesOf) {
  // Only the refusals of the new block's length; another (an output that is the target)
  // stands alone even when the block would not fit either.
  if (!refusal.isRefused() || refusal.text().rfind("The new font block ", 0) != 0) return refusal;
  auto budget = room::blockBudget(files, target, loaded.positions);
  auto length = room::encodedLength(loaded.fonts, loaded.trailer);
  if (!budget.ok() || !length.ok() || *length <= *budget) return refusal;
  std::string text = refusal.text() + "; " + std::to_string(*length - *budget) +
                     (*length - *budget == 1 ? " byte" : " bytes") + " too many";
  if (lowestCodesOf) {
    const size_t kept = room::glyphsThatFit(loaded.fonts, *lowestCodesOf, loaded.trailer, *budget);
    text += "; " + room::fittingText(loaded.fonts, *lowestCodesOf, kept);
    if (kept > 0) text += " (--fit-room keeps them)";
  }
  return io::Status::refused(text);
}

}  // namespace

io::Result<std::string> writeRebuiltTo(io::FileSystem& files, const std::string& target,
                                       storefile::LoadedStore& loaded, const std::string& out,
                                       const std::string& input,
                                       std::optional<size_t> lowestCodesOf) {
  if (loaded.isDump) {
    if (out.empty()) {
      return io::Status::refused(target +
                                 " is a dump file: give --out with the name of the "
                                 "dump file to write; nothing written");
    }
    io::Status s =
        io::refuseSameFile(files, out, target, "The output file's name", "the dump file " + target);
    if (!s.ok()) return s;
  }
  const std::string name = out.empty() ? io::derivedName(target, "new") : out;
  if (!input.empty()) {
    io::Status s = io::refuseSameFile(files, name, input, "The rebuilt file's name",
                                      "the input file " + input);
    if (!s.ok()) return s;
  }
  if (loaded.isDump) {
    FB_RETURN_IF_ERROR(dumpfile::writeDumpFile(files, name, loaded.fonts, loaded.trailer), "");
    return name;
  }
  std::vector<uint8_t> frame(64000);
  const io::Status s = codec::writeRebuiltFile(files, target, name, loaded.positions, loaded.fonts,
                                               loaded.trailer, frame);
  if (!s.ok()) return withRoomFacts(files, target, loaded, s, lowestCodesOf);
  return name;
}

}  // namespace tools
