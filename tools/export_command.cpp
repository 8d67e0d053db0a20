#include "tools/export_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "display/colours.h"
#include "interchange/font_export.h"
#include "interchange/target_session.h"

namespace tools {

namespace {

struct ExportOptions {
  std::string target;
  std::string format;  // "bdf" or "png"
  std::string outDir;
  int font = -1;  // -1: all four
  int scale = 4;
  std::string glyph;  // as typed
};

int runExport(CommandContext& context, const ExportOptions& options, bool scaleGiven,
              bool glyphGiven) {
  if (options.format != "png" && (scaleGiven || glyphGiven)) {
    context.err << "fontblock-tool: --scale and --glyph go with --format png\n";
    return 2;
  }
  interchange::ExportRequest request;
  request.format =
      options.format == "png" ? interchange::ExportFormat::kPng : interchange::ExportFormat::kBdf;
  request.outDir = options.outDir;
  if (options.font >= 0) request.font = options.font;
  request.scale = options.scale;
  request.source = options.target;
  request.colours = {display::kBackgroundDac, display::kInkDac, display::kTextDac};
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
  io::Status s = interchange::exportFonts(
      context.files, t->fonts, request,
      [&context](const std::string& path) { context.out << path << "\n"; },
      [&context](const std::string& line) {
        context.err << "fontblock-tool: warning: " << line << "\n";
      });
  if (!s.ok()) return reportFailure(context, s);
  return 0;
}

}  // namespace

void addExportCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<ExportOptions>();
  auto* exportCmd = app.add_subcommand(
      "export", "Write each font of TARGET as a BDF file or a PNG chart into OUTDIR");
  exportCmd->add_option("TARGET", options->target, "target or dump file")->required();
  exportCmd->add_option("--format", options->format, "bdf or png")
      ->required()
      ->check(CLI::IsMember({"bdf", "png"}));
  exportCmd->add_option("OUTDIR", options->outDir, "directory for the files (created when missing)")
      ->required();
  exportCmd->add_option("--font", options->font, "only this font (0..3)")->check(CLI::Range(0, 3));
  auto* scale = exportCmd->add_option("--scale", options->scale, "png: pixels per glyph pixel (4)")
                    ->check(CLI::Range(1, 64));
  auto* glyph = exportCmd->add_option("--glyph", options->glyph,
                                      "png: only the glyph of this code (65, 0x41)");
  exportCmd->callback([&context, options, scale, glyph] {
    context.status = runExport(context, *options, scale->count() > 0, glyph->count() > 0);
  });
}

}  // namespace tools
