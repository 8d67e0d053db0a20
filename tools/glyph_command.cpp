/*
 * Runs one glyph action on one font. Transform, copy, restore and compose go whole to their own
 * runners; add, remove and recode share the path here: parse the codes, open the target, edit the
 * font inside the loaded store, write that store out. A failure at one step returns before the
 * next, so nothing is written unless the edit succeeded.
 */
#include "tools/glyph_command.h"

#include <memory>
#include <string>

#include "edit/glyph_edit.h"
#include "storefile/open_store.h"
#include "tools/glyph_actions.h"

namespace tools {

int runGlyph(CommandContext& context, const GlyphOptions& options) {
  switch (options.action) {
    case GlyphAction::kTransform:
      return runTransform(context, options);
    case GlyphAction::kCopy:
      return runCopy(context, options);
    case GlyphAction::kRestore:
      return runRestore(context, options);
    case GlyphAction::kCompose:
      return runCompose(context, options);
    default:
      break;
  }
  const char* word = options.action == GlyphAction::kAdd      ? "add"
                     : options.action == GlyphAction::kRemove ? "remove"
                                                              : "recode";
  auto code = fontstore::parseCode(options.code);
  // Add and remove have no second code; the 0 stands in so that the check below passes.
  auto newCode = options.action == GlyphAction::kRecode ? fontstore::parseCode(options.newCode)
                                                        : std::optional<uint16_t>(0);
  // The first bad code is the one quoted: `recode 0x41 B` names B, `recode 65536 0x41` names
  // 65536.
  if (!code || !newCode)
    return usage(context, fontstore::codeUsage(word, code ? options.newCode : options.code));
  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  fontstore::Font& font = loaded->fonts[static_cast<size_t>(options.font)];
  io::Status s;
  switch (options.action) {
    case GlyphAction::kAdd:
      s = edit::addGlyph(font, *code, options.width, options.height);
      break;
    case GlyphAction::kRemove:
      s = edit::removeGlyph(font, *code);
      break;
    case GlyphAction::kRecode:
      s = edit::recodeGlyph(font, *code, *newCode);
      break;
    default:
      break;
  }
  if (!s.ok()) return reportFailure(context, s.at("Font " + std::to_string(options.font)));
  return writeRebuilt(context, options.target, *loaded, options.out);
}

}  // namespace tools
