// fontblock-tool's command line, declared with CLI11 in this one file: the options of
// every subcommand, the parse and what a command line it cannot take reads as. Each
// subcommand's work is its run function (tools/*_command.h), which knows nothing of
// CLI11; keeping the library's headers out of those files keeps their builds light.
#include "tools/command_line.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "io/printable.h"
#include "tools/command.h"
#include "tools/diff_command.h"
#include "tools/dump_command.h"
#include "tools/export_command.h"
#include "tools/glyph_actions.h"
#include "tools/glyph_command.h"
#include "tools/import_command.h"
#include "tools/info_command.h"
#include "tools/play_command.h"
#include "tools/rebuild_command.h"
#include "tools/render_command.h"
#include "tools/sample_command.h"

namespace tools {

namespace {

// The subcommand the parse reached last, the app itself when it chose none.
CLI::App* deepestCommand(CLI::App& app) {
  CLI::App* at = &app;
  for (auto chosen = at->get_subcommands(); !chosen.empty(); chosen = at->get_subcommands())
    at = chosen.front();
  return at;
}

// "glyph add" for that subcommand of the app; empty for the app itself.
std::string commandPath(const CLI::App* at) {
  std::string path;
  for (; at->get_parent() != nullptr; at = at->get_parent())
    path = at->get_name() + (path.empty() ? "" : " " + path);
  return path;
}

std::string subcommandNames(CLI::App& at) {
  std::string names;
  for (const CLI::App* sub : at.get_subcommands([](CLI::App*) { return true; }))
    names += (names.empty() ? "" : ", ") + sub->get_name();
  return names;
}

// What is wrong with a command line that `app` failed to parse, as one line. CLI11 says
// "A subcommand is required" also for a word that is no subcommand: that word is named
// instead, and the subcommands that could stand there are listed.
std::string usageMessage(CLI::App& app, const CLI::ParseError& e) {
  CLI::App* at = deepestCommand(app);
  const std::string path = commandPath(at);
  std::string what = e.what();
  const std::string names = subcommandNames(*at);
  if (!names.empty() && what.find("subcommand") != std::string::npos) {
    const std::vector<std::string> rest = at->remaining();
    auto word = std::find_if(rest.begin(), rest.end(),
                             [](const std::string& w) { return !w.empty() && w[0] != '-'; });
    if (word != rest.end()) {
      what = "unknown subcommand " + io::printable(*word) + "; the subcommands are " + names;
    } else if (!rest.empty()) {
      what = "unknown option " + io::printable(rest.front()) + "; a subcommand is needed, one of " +
             names;
    } else {
      what = "a subcommand is needed, one of " + names;
    }
  }
  for (char& c : what) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const std::string program(kProgram);
  const std::string command = path.empty() ? program : program + " " + path;
  return program + ": " + (path.empty() ? "" : path + ": ") + what + "; see " + command + " --help";
}

}  // namespace

int runTool(CLI::App& app, CommandContext& context, int argc, const char* const* argv) {
  app.name(std::string(kProgram));
  app.set_version_flag("--version", std::string(kProgram) + " " + FONTBLOCK_VERSION);
  try {
    app.parse(argc, argv);
    return context.status;
  } catch (const CLI::Success& e) {
    // --help and --version: printed on the standard output, status 0.
    return app.exit(e, context.out, context.err);
  } catch (const CLI::ParseError& e) {
    context.err << usageMessage(app, e) << "\n";
    return kUsageError;
  } catch (const std::bad_alloc&) {
    return reportOutOfMemory(context.err);
  }
}

void addJsonFlag(CLI::App& command, CommandContext& context) {
  command.add_flag("--json", context.json,
                   "print each file written as a JSON line: path, bytes (and glyphsChanged)");
}

void addDiffCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<DiffOptions>();
  auto* diff = app.add_subcommand("diff", "Compare the font stores of two target or dump files");
  diff->add_option("A", options->a, "target or dump file")->required();
  diff->add_option("B", options->b, "target or dump file")->required();
  auto* json = diff->add_flag("--json", options->json, "print the differences as JSON");
  diff->add_flag("--quiet,-q", options->quiet, "print nothing: the exit status says it all")
      ->excludes(json);
  diff->callback([&context, options] { context.status = runDiff(context, *options); });
}

void addDumpCommand(CLI::App& app, CommandContext& context) {
  auto target = std::make_shared<std::string>();
  auto* dump = app.add_subcommand("dump", "Write the dump file, as the editor's Shift+F2 does");
  dump->add_option("TARGET", *target, "target file")->required();
  addJsonFlag(*dump, context);
  dump->callback([&context, target] { context.status = runDump(context, *target); });
}

void addInfoCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<InfoOptions>();
  auto* info =
      app.add_subcommand("info", "Summarise the font block of TARGET, or a dump file's store");
  info->add_option("TARGET", options->target, "target or dump file");
  info->add_flag("--json", options->json,
                 "print the summary and the font store as JSON (a dump's store with --dump)");
  info->add_option("--dump", options->dump,
                   "read the store from this dump file instead of a target");
  info->callback([&context, options] { context.status = runInfo(context, *options); });
}

void addPlayCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<PlayOptions>();
  auto* play = app.add_subcommand("play", "Run the editor headless on TARGET, driven by SCRIPT");
  play->add_option("TARGET", options->target, "target file")->required();
  play->add_option("SCRIPT", options->script, "play script")->required();
  play->callback([&context, options] { context.status = runPlay(context, *options); });
}

void addRebuildCommand(CLI::App& app, CommandContext& context) {
  auto target = std::make_shared<std::string>();
  auto* rebuild = app.add_subcommand("rebuild", "Write the rebuilt file, as the editor's F2 does");
  rebuild->add_option("TARGET", *target, "target file")->required();
  addJsonFlag(*rebuild, context);
  rebuild->callback([&context, target] { context.status = runRebuild(context, *target); });
}

void addSampleCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<SampleOptions>();
  auto* sample = app.add_subcommand("sample", "Write a demo target file");
  sample->add_option("OUT", options->out, "output file")->required();
  sample->add_flag("--force", options->force, "replace OUT if it exists");
  addJsonFlag(*sample, context);
  sample->callback([&context, options] { context.status = runSample(context, *options); });
}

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
  exportCmd->add_option("--map", options->map,
                        "bdf, psf: write each code as the Unicode character this map (a name or "
                        "a map file) gives it");
  addJsonFlag(*exportCmd, context);
  exportCmd->callback([&context, options, scale, glyph] {
    context.status = runExport(context, *options, scale->count() > 0, glyph->count() > 0);
  });
}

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
      ->check(CLI::IsMember({"auto", "bdf", "psf", "pcf", "fon", "fnt", "sfnt", "sheet"}));
  import
      ->add_option("--codes", options->codes,
                   "psf: glyph N gets code N (index) or the codes of the file's Unicode "
                   "table (unicode); default unicode when the file has a table")
      ->check(CLI::IsMember({"index", "unicode"}));
  import->add_option("--out", options->out,
                     "write the rebuilt file here instead of TARGET's *.new");
  import->add_flag("--fit", options->fit, "crop or pad what does not fit, and report it");
  import->add_flag("--fit-room", options->fitRoom,
                   "keep the lowest codes that fit the block's room, and report the rest");
  addJsonFlag(*import, context);
  import->add_option("--crop-top", options->cropTop,
                     "with --fit: rows to cut from the top of a font taller than the height "
                     "it is fitted to (default: the cut that keeps the most set pixels)");
  import->add_option("--face", options->face, "FON/FNT/SFNT: the face to read, by number (0 first)")
      ->check(CLI::NonNegativeNumber);
  import
      ->add_option("--size", options->sizePixels,
                   "FON/FNT: the face to read, by height in pixels; SFNT: the size to "
                   "render, in pixels per em (1 to 64)")
      ->check(CLI::PositiveNumber);
  import->add_option("--map", options->map,
                     "the file's codes are Unicode: give each glyph the code this map (a name "
                     "or a map file) gives its character, leaving out what it lacks");
  import->add_option("--only", options->only,
                     "take only these codes (after --map): 0x41,0x80-0xA5; they replace or join "
                     "the font's glyphs, the rest stays");
  import->callback([&context, options] { context.status = runImport(context, *options);
});
}  // namespace tools

void addRenderCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<RenderOptions>();
  auto* render = app.add_subcommand(
      "render", "Draw text with a font as the text preview does, as a PNG picture");
  render->add_option("TARGET", options->target, "target or dump file")->required();
  render->add_option("OUT", options->out, "the PNG file to write")->required();
  render->add_option("--font", options->font, "the font (0..3)")->check(CLI::Range(0, 3));
  render->add_flag("--all-fonts", options->allFonts,
                   "the text in each of the four fonts, under each other, with their names");
  auto* text = render->add_option("--text", options->text,
                                  "the text, typed as the window types it; \\n starts a new line");
  auto* codes =
      render->add_option("--codes", options->codes,
                         "the codes instead: 0x41,0x42 (decimal or hexadecimal), lines split by /");
  addJsonFlag(*render, context);
  render->add_option("--scale", options->scale, "pixels per glyph pixel (1)")
      ->check(CLI::Range(1, 64));
  render->add_option("--width", options->width, "wrap lines at this many pixels of the font")
      ->check(CLI::Range(1, 65535));
  render->add_option("--ink", options->ink, "the colour of set pixels, RRGGBB");
  render->add_option("--paper", options->paper, "the background colour, RRGGBB");
  render->add_option("--map", options->map,
                     "type --text through this map (a name or a map file) instead of code page "
                     "437; unicode: each character's code point");
  render->callback([&context, options, text, codes] {
    options->textGiven = text->count() > 0;
    options->codesGiven = codes->count() > 0;
    context.status = runRender(context, *options);
  });
}

// `glyph ... compose`, whose options fill `options`.
CLI::App* addComposeAction(CLI::App& glyph, GlyphOptions& options) {
  auto* compose = glyph.add_subcommand(
      "compose", "Build accented letters from the font's base letters and accents");
  compose
      ->add_option("CODES", options.code,
                   "a code, a range (0xC0-0xFF), all, or a list of them joined by ,")
      ->required();
  compose->add_option("--map", options.map,
                      "what the font's codes stand for: a built-in map (cp437, iso8859-1, "
                      "unicode, ...; cp437 when left out) or a map file");
  compose->add_flag("--replace", options.replace, "replace a glyph the font has of a code");
  return compose;
}

void addGlyphCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<GlyphOptions>();
  auto* glyph = app.add_subcommand(
      "glyph", "Edit, transform, copy, restore or compose glyphs and write the rebuilt file");
  glyph->add_option("TARGET", options->target, "target or dump file")->required();
  glyph->add_option("--font", options->font, "the font (0..3)")
      ->required()
      ->check(CLI::Range(0, 3));
  glyph->add_option("--out", options->out, "write the rebuilt file here instead of TARGET's *.new");
  addJsonFlag(*glyph, context);
  glyph->require_subcommand(1);
  auto* add = glyph->add_subcommand("add", "Add a blank glyph");
  add->add_option("CODE", options->code, "its code (65, 0x41)")->required();
  add->add_option("--width", options->width, "2..13")->required();
  add->add_option("--height", options->height, "6, 8 or 13")->required();
  auto* remove = glyph->add_subcommand("remove", "Remove a glyph");
  remove->add_option("CODE", options->code, "its code")->required();
  auto* recode = glyph->add_subcommand("recode", "Give a glyph another code");
  recode->add_option("OLD", options->code, "its code")->required();
  recode->add_option("NEW", options->newCode, "the new code")->required();
  auto* transform = glyph->add_subcommand(
      "transform", "Shift, flip, invert, clear, embolden or change the height code of glyphs");
  transform->add_option("CODE", options->code, "a code, or all for every glyph")->required();
  transform
      ->add_option("OP", options->opWords,
                   "applied in order: shift-left|shift-right|shift-up|shift-down [K], flip-h, "
                   "flip-v, invert, clear, bold, set-height CODE")
      ->required();
  auto* copy = glyph->add_subcommand("copy", "Copy glyphs from a font of another file");
  copy->add_option("CODES", options->code, "a code, a range (0x41-0x5A) or all")->required();
  copy->add_option("--from", options->from, "the target or dump file to copy from")->required();
  copy->add_option("--from-font", options->fromFont, "its font (0..3; the same as --font)")
      ->check(CLI::Range(0, 3));
  copy->add_flag("--fit", options->fit, "give glyphs taller than the font the font's height");
  auto* restore =
      glyph->add_subcommand("restore", "Take one glyph back from an earlier file of the target");
  restore->add_option("CODE", options->code, "its code")->required();
  restore->add_option("--from", options->from, "the earlier target or dump file")->required();
  auto* compose = addComposeAction(*glyph, *options);
  // --font and --out may also follow the action.
  for (auto* action : {add, remove, recode, transform, copy, restore, compose})
    action->fallthrough();
  glyph->callback([&context, options, add, remove, recode, transform, copy, restore] {
    options->action = *add         ? GlyphAction::kAdd
                      : *remove    ? GlyphAction::kRemove
                      : *recode    ? GlyphAction::kRecode
                      : *transform ? GlyphAction::kTransform
                      : *copy      ? GlyphAction::kCopy
                      : *restore   ? GlyphAction::kRestore
                                   : GlyphAction::kCompose;
    context.status = runGlyph(context, *options);
  });
}

namespace {

struct Registration {
  std::string_view name;
  void (*add)(CLI::App& app, CommandContext& context);
};

// Every subcommand, in the order --help lists them.
constexpr Registration kCommands[] = {{"info", addInfoCommand},     {"rebuild", addRebuildCommand},
                                      {"dump", addDumpCommand},     {"sample", addSampleCommand},
                                      {"play", addPlayCommand},     {"export", addExportCommand},
                                      {"import", addImportCommand}, {"glyph", addGlyphCommand},
                                      {"diff", addDiffCommand},     {"render", addRenderCommand}};

// The one subcommand a command line needs declared: the one its first word names, when
// no later word names any (a word that does might be read as a subcommand of the app).
// None: every subcommand is declared, for --help, a usage error's list and the like.
const Registration* onlyCommand(int argc, const char* const* argv) {
  auto named = [](std::string_view word) -> const Registration* {
    for (const Registration& r : kCommands)
      if (r.name == word) return &r;
    return nullptr;
  };
  if (argc < 2) return nullptr;
  const Registration* first = named(argv[1]);
  for (int i = 2; first != nullptr && i < argc; ++i)
    if (named(argv[i]) != nullptr) return nullptr;
  return first;
}

}  // namespace

int runCommandLine(CommandContext& context, int argc, const char* const* argv) {
  // What CLI11's version flag prints, without building the app to throw it.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    context.out << kProgram << " " << FONTBLOCK_VERSION << "\n";
    return 0;
  }
  CLI::App app{"fontblock-tool: inspect and convert the font block of a target file"};
  app.require_subcommand(1);
  if (const Registration* only = onlyCommand(argc, argv)) {
    only->add(app, context);
  } else {
    for (const Registration& r : kCommands) r.add(app, context);
  }
  // The chosen subcommand runs in its callback, once every option has been checked.
  return runTool(app, context, argc, argv);
}

}  // namespace tools
