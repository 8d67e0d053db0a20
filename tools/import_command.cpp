#include "tools/import_command.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "convert/font_import.h"
#include "fontfile/font_format.h"
#include "fontfile/gzip.h"
#include "io/input_file.h"
#include "room/room_plan.h"
#include "storefile/open_store.h"

namespace tools {

namespace {

// The format `bytes` (of `path`) are read in, as the import chooses it: `format` when
// named, else the one the bytes (decompressed) begin as, else BDF. None for bytes that
// cannot be decompressed, which the import then refuses.
const fontfile::FormatEntry* formatToRead(const std::string& bytes, const std::string& path,
                                          const std::string& format) {
  if (format != "auto") return &fontfile::formatEntry(*fontfile::formatNamed(format));
  std::string plain = bytes;
  if (fontfile::isGzip(plain)) {
    auto unpacked = fontfile::gunzip(plain, path, static_cast<size_t>(convert::kMaxFontFileBytes));
    if (!unpacked.ok()) return nullptr;
    plain = std::move(*unpacked);
  }
  return &fontfile::formatEntry(
      fontfile::detectFontFormat(plain).value_or(fontfile::FontFormat::kBdf));
}

// Keeps the imported font's lowest codes that let the store's block fit the target's
// room, when it does not fit as it is. Returns how many glyphs were left out (0 where
// all fit, or where not even one does: the rebuild then refuses and says so), and the
// "fit-room: " line's text.
io::Result<std::pair<size_t, std::string>> fitRoom(io::FileSystem& files, const std::string& target,
                                                   storefile::LoadedStore& loaded, size_t font) {
  FB_ASSIGN_OR_RETURN(const int64_t budget, room::blockBudget(files, target, loaded.positions), "");
  const size_t count = fontstore::glyphsInUse(loaded.fonts[font]).size();
  const size_t kept = room::glyphsThatFit(loaded.fonts, font, loaded.trailer, budget);
  if (kept == 0 || kept == count) return std::pair<size_t, std::string>{0, ""};
  const size_t left = count - kept;
  const std::string text =
      std::to_string(left) + (left == 1 ? " glyph" : " glyphs") + " left out, from " +
      fontstore::codeText(loaded.fonts[font].glyphs[kept].code) + " on, for the block's room";
  loaded.fonts[font].glyphCount = static_cast<uint16_t>(kept);
  return std::pair{left, text};
}

}  // namespace

int runImport(CommandContext& context, const ImportOptions& options) {
  if (!options.codes.empty() && options.format != "auto" && options.format != "psf")
    return usage(context, "--codes goes with --format psf");
  if (options.cropTop && !options.fit) return usage(context, "--crop-top goes with --fit");
  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  if (options.fitRoom && loaded->isDump)
    return usage(context, "--fit-room goes with a target file; " + options.target +
                              " is a dump file, which has no block");
  // A font file that cannot be read is named as the target would be, with status 2.
  auto text = io::readInput(context.files, options.fontFile, convert::kMaxFontFileBytes);
  if (!text.ok()) return usage(context, failureText(text.status()));
  // The options that go with some formats only, against the format the file is read in.
  if (options.face || options.sizePixels || !options.codes.empty()) {
    const fontfile::FormatEntry* format = formatToRead(*text, options.fontFile, options.format);
    if (format && (options.face || options.sizePixels) && !format->takesFaces)
      return usage(context, "--face and --size go with FON and FNT files only");
    if (format && !options.codes.empty() && !format->takesCodes) {
      return usage(context, options.fontFile +
                                ": --codes goes with PSF files; this one is read as " +
                                std::string(format->name));
    }
  }
  convert::ImportRequest request;
  if (options.format != "auto") request.format = fontfile::formatNamed(options.format);
  request.fit = options.fit;
  if (!options.codes.empty())
    request.codes =
        options.codes == "index" ? fontfile::PsfCodes::kIndex : fontfile::PsfCodes::kUnicode;
  request.cropTop = options.cropTop;
  request.face = options.face;
  request.sizePixels = options.sizePixels;
  std::vector<std::string> notes;
  request.notes = &notes;
  auto changes = convert::importFont(std::move(*text), options.fontFile, request,
                                     loaded->fonts[static_cast<size_t>(options.font)]);
  if (!changes.ok()) return reportFailure(context, changes.status());
  const auto font = static_cast<size_t>(options.font);
  std::pair<size_t, std::string> leftForRoom{0, ""};
  if (options.fitRoom) {
    auto kept = fitRoom(context.files, options.target, *loaded, font);
    if (!kept.ok()) return reportFailure(context, kept.status());
    leftForRoom = std::move(*kept);
  }
  // With --json the notes and the changes --fit made are in the result line, which is
  // then all there is.
  if (context.json) {
    nlohmann::ordered_json fields = {{"fit", *changes}};
    if (!notes.empty()) fields["notes"] = notes;
    if (options.fitRoom) fields["fitRoom"] = leftForRoom.first;
    return writeRebuilt(context, options.target, *loaded, options.out, options.fontFile, fields,
                        font);
  }
  for (const std::string& note : notes) context.out << "note: " << note << "\n";
  for (const std::string& change : *changes) context.out << "fit: " << change << "\n";
  if (leftForRoom.first > 0) context.out << "fit-room: " << leftForRoom.second << "\n";
  return writeRebuilt(context, options.target, *loaded, options.out, options.fontFile,
                      nlohmann::ordered_json::object(), font);
}

}  // namespace tools
