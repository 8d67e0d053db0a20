#include "tools/import_command.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "convert/font_import.h"
#include "edit/code_ranges.h"
#include "fontfile/font_format.h"
#include "fontfile/gzip.h"
#include "io/input_file.h"
#include "room/room_plan.h"
#include "storefile/open_store.h"
#include "tools/map_option.h"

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

// The first few of `items` (and ", ..." after them when `total` is more), comma-separated.
template <typename T, typename Text>
std::string firstFew(const std::vector<T>& items, size_t total, Text text) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + text(items[i]);
  return total > items.size() ? out + ", ..." : out;
}

// What --map and --only left out and did: lines on standard output and error, or fields
// of the JSON result.
void tellSelection(CommandContext& context, const ImportOptions& options,
                   const convert::ImportSelection& selection, nlohmann::ordered_json& fields) {
  if (options.map && context.json) fields["leftOut"] = selection.unmapped;
  if (options.map && !context.json && selection.unmapped > 0) {
    context.out << "map " << *options.map << ": " << selection.unmapped
                << (selection.unmapped == 1 ? " glyph" : " glyphs")
                << " left out, their code points not in the map ("
                << firstFew(selection.firstUnmapped, selection.unmapped, codemap::pointText)
                << ")\n";
  }
  if (!options.only) return;
  if (selection.missing > 0) {
    toolLine(context.err) << "warning: " << selection.missing
                          << (selection.missing == 1 ? " code" : " codes") << " of --only not in "
                          << options.fontFile << ": "
                          << firstFew(selection.firstMissing, selection.missing,
                                      [](uint16_t c) { return fontstore::codeText(c); })
                          << "\n";
  }
  if (context.json) {
    fields["replaced"] = selection.replaced;
    fields["added"] = selection.added;
    fields["missing"] = selection.missing;
  }
}

// --map and --only into `request`, the map opened into `map`, which must outlive the
// request. Returns 0, or kUsageError after a usage message.
int readSelection(CommandContext& context, const ImportOptions& options,
                  convert::ImportRequest& request, std::optional<codemap::CodeMap>& map) {
  if (options.only) {
    request.only = edit::parseCodeList(*options.only);
    if (!request.only) {
      return usage(context, fontstore::codeUsage("--only", *options.only,
                                                 ", a range FIRST-LAST (0x41-0x5A), all, or a "
                                                 "list of them joined by commas"));
    }
  }
  if (options.map) {
    int status = 0;
    map = openMapOption(context, *options.map, status);
    if (!map) return status;
    request.map = &*map;
  }
  return 0;
}

// The options that go with some formats only, against the format the file is read in.
// Returns 0, or kUsageError after a usage message.
int checkFormatOptions(CommandContext& context, const ImportOptions& options,
                       const std::string& text) {
  if (!options.face && !options.sizePixels && options.codes.empty() && !options.map) return 0;
  const fontfile::FormatEntry* format = formatToRead(text, options.fontFile, options.format);
  if (!format) return 0;
  if ((options.face || options.sizePixels) && !format->takesFaces)
    return usage(context, "--face and --size go with FON, FNT and SFNT files only");
  // A FON file's face is chosen by its number or its height, a TrueType collection's
  // by its number and then rendered at a size.
  if (options.face && options.sizePixels && format->format != fontfile::FontFormat::kSfnt)
    return usage(context, "import: --face excludes --size; see fontblock-tool import --help");
  if (!options.codes.empty() && !format->takesCodes) {
    return usage(context, options.fontFile + ": --codes goes with PSF files; this one is read as " +
                              std::string(format->name));
  }
  if (options.map && format->format == fontfile::FontFormat::kSheet) {
    return usage(context, options.fontFile +
                              ": --map goes with font files of Unicode code points; a "
                              "sheet's codes are the target's own");
  }
  return 0;
}

// The request the options make, less --map and --only (readSelection).
convert::ImportRequest requestOf(const ImportOptions& options) {
  convert::ImportRequest request;
  if (options.format != "auto") request.format = fontfile::formatNamed(options.format);
  request.fit = options.fit;
  if (!options.codes.empty())
    request.codes =
        options.codes == "index" ? fontfile::PsfCodes::kIndex : fontfile::PsfCodes::kUnicode;
  request.cropTop = options.cropTop;
  request.face = options.face;
  request.sizePixels = options.sizePixels;
  return request;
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

// After the import: --fit-room's cut, the lines (or the JSON fields) of what the import
// did, and the rebuilt file written.
int finishImport(CommandContext& context, const ImportOptions& options,
                 storefile::LoadedStore& loaded, const std::vector<std::string>& changes,
                 const std::vector<std::string>& notes, const convert::ImportSelection& selection) {
  const auto font = static_cast<size_t>(options.font);
  std::pair<size_t, std::string> leftForRoom{0, ""};
  if (options.fitRoom) {
    auto kept = fitRoom(context.files, options.target, loaded, font);
    if (!kept.ok()) return reportFailure(context, kept.status());
    leftForRoom = std::move(*kept);
  }
  // With --json the notes and the changes --fit made are in the result line, which is
  // then all there is.
  nlohmann::ordered_json fields = {{"fit", changes}};
  if (context.json) {
    if (!notes.empty()) fields["notes"] = notes;
    tellSelection(context, options, selection, fields);
    if (options.fitRoom) fields["fitRoom"] = leftForRoom.first;
    return writeRebuilt(context, options.target, loaded, options.out, options.fontFile, fields,
                        font);
  }
  for (const std::string& note : notes) context.out << "note: " << note << "\n";
  tellSelection(context, options, selection, fields);
  for (const std::string& change : changes) context.out << "fit: " << change << "\n";
  if (options.only)
    context.out << "import: " << selection.replaced << " replaced, " << selection.added
                << " added\n";
  if (leftForRoom.first > 0) context.out << "fit-room: " << leftForRoom.second << "\n";
  return writeRebuilt(context, options.target, loaded, options.out, options.fontFile,
                      nlohmann::ordered_json::object(), font);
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
  if (int status = checkFormatOptions(context, options, *text)) return status;
  convert::ImportRequest request = requestOf(options);
  std::vector<std::string> notes;
  request.notes = &notes;
  std::optional<codemap::CodeMap> map;
  if (int status = readSelection(context, options, request, map)) return status;
  convert::ImportSelection selection;
  request.selection = &selection;
  auto changes = convert::importFont(std::move(*text), options.fontFile, request,
                                     loaded->fonts[static_cast<size_t>(options.font)]);
  if (!changes.ok()) return reportFailure(context, changes.status());
  return finishImport(context, options, *loaded, *changes, notes, selection);
}

}  // namespace tools
