/*
 * Turns the parsed options of `export` into a convert::ExportRequest and lets convert::exportFonts
 * write the files. Options that do not fit the format, the glyph code and the map are settled
 * before the target is opened, so a wrong command line is reported first.
 */
#include "tools/export_command.h"

#include <string>

#include "convert/font_export.h"
#include "storefile/open_store.h"
#include "tools/map_option.h"

namespace tools {

int runExport(CommandContext& context, const ExportOptions& options, bool scaleGiven,
              bool glyphGiven) {
  if (options.format != "png" && (scaleGiven || glyphGiven))
    return usage(context, "--scale and --glyph go with --format png");
  if (options.format != "psf" && options.width > 0)
    return usage(context, "--width goes with --format psf");
  if (options.map && options.format != "bdf" && options.format != "psf")
    return usage(context, "--map goes with --format bdf and psf, whose codes are Unicode");
  convert::ExportRequest request;
  // A format that is none of "png", "psf" and "sheet" falls through to BDF, so the caller has to
  // let only the four known words in.
  request.format = options.format == "png"     ? convert::ExportFormat::kPng
                   : options.format == "psf"   ? convert::ExportFormat::kPsf
                   : options.format == "sheet" ? convert::ExportFormat::kSheet
                                               : convert::ExportFormat::kBdf;
  if (options.width > 0) request.width = options.width;
  request.outDir = options.outDir;
  if (options.font >= 0) request.font = options.font;
  request.scale = options.scale;
  request.source = options.target;
  request.colours = render::kReadableChartColours;
  if (glyphGiven) {
    request.glyph = fontstore::parseCode(options.glyph);
    if (!request.glyph) return usage(context, fontstore::codeUsage("--glyph", options.glyph));
  }
  // Declared outside the `if` because request.map points into it; it must live until exportFonts
  // returns.
  std::optional<codemap::CodeMap> map;
  if (options.map) {
    int status = 0;
    map = openMapOption(context, *options.map, status);
    if (!map) return status;
    request.map = &*map;
  }
  auto t = storefile::openStore(context.files, options.target);
  if (!t.ok()) return reportFailure(context, t.status());
  // Each file is reported once it is whole. Should the size of one not be read back for
  // --json, that failure is the status; the files after it are still written.
  int status = 0;
  io::Status s = convert::exportFonts(
      context.files, t->fonts, request,
      [&context, &status](const std::string& path) {
        // After a first failure printWritten is not called again, so later files are written
        // without their paths being printed.
        if (status == 0) status = printWritten(context, path);
      },
      [&context](const std::string& line) {
        toolLine(context.err) << "warning: " << line << "\n";
      });
  // A failed export takes precedence over a status kept from printWritten.
  if (!s.ok()) return reportFailure(context, s);
  return status;
}

}  // namespace tools
