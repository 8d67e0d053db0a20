#include "tools/import_command.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "convert/font_import.h"
#include "fontfile/font_format.h"
#include "fontfile/gzip.h"
#include "io/input_file.h"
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

}  // namespace

int runImport(CommandContext& context, const ImportOptions& options) {
  if (!options.codes.empty() && options.format != "auto" && options.format != "psf")
    return usage(context, "--codes goes with --format psf");
  if (options.cropTop && !options.fit) return usage(context, "--crop-top goes with --fit");
  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  // A font file that cannot be read is named as the target would be, with status 2.
  auto text = io::readInput(context.files, options.fontFile, convert::kMaxFontFileBytes);
  if (!text.ok()) return usage(context, failureText(text.status()));
  // The options that go with some formats only, against the format the file is read in.
  if (options.face || options.sizePixels || !options.codes.empty()) {
    const fontfile::FormatEntry* format = formatToRead(*text, options.fontFile, options.format);
    if (format && (options.face || options.sizePixels) && !format->takesFaces)
      return usage(context, "--face and --size go with FON, FNT and SFNT files only");
    // A FON file's face is chosen by its number or its height, a TrueType collection's
    // by its number and then rendered at a size.
    if (format && options.face && options.sizePixels &&
        format->format != fontfile::FontFormat::kSfnt)
      return usage(context, "import: --face excludes --size; see fontblock-tool import --help");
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
  // With --json the notes and the changes --fit made are in the result line, which is
  // then all there is.
  if (context.json) {
    nlohmann::ordered_json fields = {{"fit", *changes}};
    if (!notes.empty()) fields["notes"] = notes;
    return writeRebuilt(context, options.target, *loaded, options.out, options.fontFile, fields);
  }
  for (const std::string& note : notes) context.out << "note: " << note << "\n";
  for (const std::string& change : *changes) context.out << "fit: " << change << "\n";
  return writeRebuilt(context, options.target, *loaded, options.out, options.fontFile);
}

}  // namespace tools
