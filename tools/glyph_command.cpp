#include "tools/glyph_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "interchange/glyph_edit.h"
#include "interchange/target_session.h"
#include "tools/glyph_actions.h"

namespace tools {

namespace {

int runGlyph(CommandContext& context, const GlyphOptions& options) {
  switch (options.action) {
    case GlyphAction::kTransform:
      return runTransform(context, options);
    case GlyphAction::kCopy:
      return runCopy(context, options);
    case GlyphAction::kRestore:
      return runRestore(context, options);
    default:
      break;
  }
  auto code = parseCode(options.code);
  auto newCode = options.action == GlyphAction::kRecode ? parseCode(options.newCode)
                                                        : std::optional<uint16_t>(0);
  if (!code || !newCode) {
    context.err << "fontblock-tool: a code is a number from 0 to 65535 (65 or 0x41)\n";
    return 2;
  }
  auto loaded = interchange::openTargetOrDump(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  fontstore::Font& font = loaded->fonts[static_cast<size_t>(options.font)];
  io::Status s;
  switch (options.action) {
    case GlyphAction::kAdd:
      s = interchange::addGlyph(font, *code, options.width, options.height);
      break;
    case GlyphAction::kRemove:
      s = interchange::removeGlyph(font, *code);
      break;
    case GlyphAction::kRecode:
      s = interchange::recodeGlyph(font, *code, *newCode);
      break;
    default:
      break;
  }
  if (!s.ok()) return reportFailure(context, s.at("Font " + std::to_string(options.font)));
  return writeRebuilt(context, options.target, *loaded, options.out);
}

}  // namespace

void addGlyphCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<GlyphOptions>();
  auto* glyph = app.add_subcommand(
      "glyph", "Edit, transform, copy or restore glyphs and write the rebuilt file");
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
  // --font and --out may also follow the action.
  for (auto* action : {add, remove, recode, transform, copy, restore}) action->fallthrough();
  glyph->callback([&context, options, add, remove, recode, transform, copy] {
    options->action = *add         ? GlyphAction::kAdd
                      : *remove    ? GlyphAction::kRemove
                      : *recode    ? GlyphAction::kRecode
                      : *transform ? GlyphAction::kTransform
                      : *copy      ? GlyphAction::kCopy
                                   : GlyphAction::kRestore;
    context.status = runGlyph(context, *options);
  });
}

}  // namespace tools
