#include "tools/export_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "interchange/font_export.h"
#include "interchange/target_session.h"

namespace tools {

namespace {

struct ExportOptions {
  std::string target;
  std::string format;  // "bdf", "psf", "png" or "sheet"
  std::string outDir;
  int font = -1;  // -1: all four
  int scale = 4;
  std::string glyph;  // as typed
  int width = 0;      // psf: 0 when not given
};

int runExport(CommandContext& context, const ExportOptions& options, bool scaleGiven,
              bool glyphGiven) {
  if (options.format != "png" && (scaleGiven || glyphGiven)) {
    context.err << "fontblock-tool: --scale and --glyph go with --format png\n";
    return 2;
  }
  if (options.format != "psf" && options.width > 0) {
    context.err << "fontblock-tool: --width goes with --format psf\n";
    return 2;
  }
  interchange::ExportRequest request;
  request.format = options.format == "png"     ? interchange::ExportFormat::kPng
                   : options.format == "psf"   ? interchange::ExportFormat::kPsf
                   : options.format == "sheet" ? interchange::ExportFormat::kSheet
                                               : interchange::ExportFormat::kBdf;
  if (options.width > 0) request.width = options.width;
  request.outDir = options.outDir;
  if (options.font >= 0) request.font = options.font;
  request.scale = options.scale;
  request.source = options.target;
  request.colours = interchange::kReadableChartColours;
  if (glyphGiven) {
    request.glyph = parseCode(options.glyph);
    if (!request.glyph) {
      context.err << "fontblock-tool: --glyph needs a code from 0 to 65535 (65 or 0x41), not "
                  << options.glyph << "\n";
      return 2;
    }
  }
  auto t = interchange::openTargetOrDump(context.files, options.target);
  if (!t.ok()) return reportFailure(context, t.status());
  // Each file is reported once it is whole. Should the size of one not be read back for
  // --json, that failure is the status; the files after it are still written.
  int status = 0;
  io::Status s = interchange::exportFonts(
      context.files, t->fonts, request,
      [&context, &status](const std::string& path) {
        if (status == 0) status = printWritten(context, path);
      },
      [&context](const std::string& line) {
        context.err << "fontblock-tool: warning: " << line << "\n";
      });
  if (!s.ok()) return reportFailure(context, s);
  return status;
}

}  // namespace

void addExportCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<ExportOptions>();
  auto* exportCmd = app.add_subcommand("export",
                                       "Write each font of TARGET as a BDF file, a PSF file, a PNG "
                                       "chart or a PNG sheet into OUTDIR");
  exportCmd->add_option("TARGET", options->target, "target or dump file")->required();
  exportCmd->add_option("--format", options->format, "bdf, psf, png (a chart) or sheet (to edit)")
      ->required()
      ->check(CLI::IsMember({"bdf", "psf", "png", "sheet"}));
  exportCmd->add_option("OUTDIR", options->outDir, "directory for the files (created when missing)")
      ->required();
  exportCmd->add_option("--font", options->font, "only this font (0..3)")->check(CLI::Range(0, 3));
  auto* scale = exportCmd->add_option("--scale", options->scale, "png: pixels per glyph pixel (4)")
                    ->check(CLI::Range(1, 64));
  auto* glyph = exportCmd->add_option("--glyph", options->glyph,
                                      "png: only the glyph of this code (65, 0x41)");
  exportCmd
      ->add_option("--width", options->width,
                   "psf: crop or pad every glyph at the right to this width (a PSF font has one)")
      ->check(CLI::Range(1, 64));
  addJsonFlag(*exportCmd, context);
  exportCmd->callback([&context, options, scale, glyph] {
    context.status = runExport(context, *options, scale->count() > 0, glyph->count() > 0);
  });
}

}  // namespace tools
