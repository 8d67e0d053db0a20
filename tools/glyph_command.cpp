#include "tools/glyph_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "interchange/glyph_edit.h"
#include "interchange/target_session.h"

namespace tools {

namespace {

enum class GlyphAction { kAdd, kRemove, kRecode };

struct GlyphOptions {
  std::string target;
  int font = 0;
  std::string out;  // the rebuilt file's name; TARGET's *.new when empty
  GlyphAction action = GlyphAction::kAdd;
  std::string code;     // as typed
  std::string newCode;  // recode
  int width = 0;        // add
  int height = 0;       // add
};

int runGlyph(CommandContext& context, const GlyphOptions& options) {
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
  }
  if (!s.ok()) return reportFailure(context, s.at("Font " + std::to_string(options.font)));
  return writeRebuilt(context, options.target, *loaded, options.out);
}

}  // namespace

void addGlyphCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<GlyphOptions>();
  auto* glyph =
      app.add_subcommand("glyph", "Add, remove or recode one glyph and write the rebuilt file");
  glyph->add_option("TARGET", options->target, "target or dump file")->required();
  glyph->add_option("--font", options->font, "the font (0..3)")
      ->required()
      ->check(CLI::Range(0, 3));
  glyph->add_option("--out", options->out, "write the rebuilt file here instead of TARGET's *.new");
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
  // --font and --out may also follow the action.
  for (auto* action : {add, remove, recode}) action->fallthrough();
  glyph->callback([&context, options, add, remove] {
    options->action = *add      ? GlyphAction::kAdd
                      : *remove ? GlyphAction::kRemove
                                : GlyphAction::kRecode;
    context.status = runGlyph(context, *options);
  });
}

}  // namespace tools
