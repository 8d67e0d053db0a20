#include "tools/import_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interchange/font_import.h"
#include "interchange/gzip.h"
#include "interchange/target_session.h"

namespace tools {

namespace {

struct ImportOptions {
  std::string target;
  int font = 0;
  std::string fontFile;
  std::string format = "auto";  // or a format's name: detected from the file's bytes
  std::string out;              // the rebuilt file's name; TARGET's *.new when empty
  bool fit = false;
  std::string codes;              // psf: "index" or "unicode"; empty: the file decides
  std::optional<int> cropTop;     // with --fit: rows cut from the top of a taller font
  std::optional<int> face;        // FON and FNT: the face to read, by number
  std::optional<int> sizePixels;  // or by height
};

// Whether `bytes` (of `path`) are, or would be detected as, a file with faces (FON or
// FNT); data that cannot be decompressed is left for the import to refuse.
bool hasFaces(const std::string& bytes, const std::string& path, const std::string& format) {
  if (format != "auto") return format == "fon" || format == "fnt";
  std::string plain = bytes;
  if (interchange::isGzip(plain)) {
    auto unpacked = interchange::gunzip(plain, path);
    if (!unpacked.ok()) return true;
    plain = std::move(*unpacked);
  }
  auto detected = interchange::detectFontFormat(plain);
  return detected == interchange::FontFormat::kFon || detected == interchange::FontFormat::kFnt;
}

// The bytes of `path`, or none when it cannot be opened or read to its end. A memory
// request that cannot be met is thrown (std::bad_alloc), never taken for the end.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  std::vector<char> buffer(1 << 16);
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    text.append(buffer.data(), static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

int runImport(CommandContext& context, const ImportOptions& options) {
  if (!options.codes.empty() && options.format != "auto" && options.format != "psf") {
    context.err << "fontblock-tool: --codes goes with --format psf\n";
    return 2;
  }
  if (options.cropTop && !options.fit) {
    context.err << "fontblock-tool: --crop-top goes with --fit\n";
    return 2;
  }
  auto loaded = interchange::openTargetOrDump(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  auto text = readWholeFile(options.fontFile);
  if (!text) {
    context.err << "fontblock-tool: cannot read " << options.fontFile << "\n";
    return 2;
  }
  if ((options.face || options.sizePixels) && !hasFaces(*text, options.fontFile, options.format)) {
    context.err << "fontblock-tool: --face and --size go with FON and FNT files only\n";
    return 2;
  }
  interchange::ImportRequest request;
  if (options.format != "auto") request.format = interchange::formatNamed(options.format);
  request.fit = options.fit;
  if (!options.codes.empty())
    request.codes =
        options.codes == "index" ? interchange::PsfCodes::kIndex : interchange::PsfCodes::kUnicode;
  request.cropTop = options.cropTop;
  request.face = options.face;
  request.sizePixels = options.sizePixels;
  std::vector<std::string> notes;
  request.notes = &notes;
  auto changes = interchange::importFont(std::move(*text), options.fontFile, request,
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

}  // namespace

void addImportCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<ImportOptions>();
  auto* import = app.add_subcommand(
      "import", "Replace one font's glyphs by a font file's and write the rebuilt file");
  import->add_option("TARGET", options->target, "target or dump file")->required();
  import->add_option("--font", options->font, "the font to replace (0..3)")
      ->required()
      ->check(CLI::Range(0, 3));
  import
      ->add_option("FILE", options->fontFile,
                   "font file (BDF, PSF, PCF, FON, FNT, sheet; gzip-compressed or not)")
      ->required();
  import->add_option("--format", options->format, "the file's format (auto: from its bytes)")
      ->check(CLI::IsMember({"auto", "bdf", "psf", "pcf", "fon", "fnt", "sheet"}));
  import
      ->add_option("--codes", options->codes,
                   "psf: glyph N gets code N (index) or the codes of the file's Unicode "
                   "table (unicode); default unicode when the file has a table")
      ->check(CLI::IsMember({"index", "unicode"}));
  import->add_option("--out", options->out,
                     "write the rebuilt file here instead of TARGET's *.new");
  import->add_flag("--fit", options->fit, "crop or pad what does not fit, and report it");
  addJsonFlag(*import, context);
  import->add_option("--crop-top", options->cropTop,
                     "with --fit: rows to cut from the top of a font taller than the height "
                     "it is fitted to (default: the cut that keeps the most set pixels)");
  auto* face =
      import->add_option("--face", options->face, "FON/FNT: the face to read, by number (0 first)")
          ->check(CLI::NonNegativeNumber);
  import
      ->add_option("--size", options->sizePixels, "FON/FNT: the face to read, by height in pixels")
      ->check(CLI::PositiveNumber)
      ->excludes(face);
  import->callback([&context, options] { context.status = runImport(context, *options);
});
}  // namespace tools

}  // namespace tools
