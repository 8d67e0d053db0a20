/*
 * Brings glyphs from another store file into one font of the target: copy takes a range of codes,
 * restore a single code. Both parse the code first, so a bad one is reported before a file is
 * opened, then load the two stores, change the target's font in memory and write the target's
 * store out. The other store serves as the source and is not written.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "edit/code_ranges.h"
#include "edit/glyph_copy.h"
#include "inspect/store_diff.h"
#include "storefile/open_store.h"
#include "tools/glyph_actions.h"

namespace tools {

namespace {

// The target and the other file's store, or the exit status of a failure to read one.
struct Loaded {
  std::optional<storefile::LoadedStore> target;
  std::optional<storefile::LoadedStore> other;
  int status = 0;
};

// Sets both stores or neither: callers test `target` alone and return `status` when it is empty.
// The failure has been reported by then, so they must not report it again.
Loaded loadBoth(CommandContext& context, const GlyphOptions& options) {
  Loaded l;
  auto target = storefile::openStore(context.files, options.target);
  if (!target.ok()) {
    l.status = reportFailure(context, target.status());
    return l;
  }
  auto other = storefile::openStore(context.files, options.from);
  if (!other.ok()) {
    l.status = reportFailure(context, other.status());
    return l;
  }
  // Moved in only once both files are open; otherwise a bad --from file would leave `target` set
  // and hide the failure from the callers.
  l.target = std::move(*target);
  l.other = std::move(*other);
  return l;
}

}  // namespace

int runCopy(CommandContext& context, const GlyphOptions& options) {
  auto range = edit::parseCodeRange(options.code);
  if (!range) {
    return usage(context, fontstore::codeUsage("copy", options.code,
                                               ", a range FIRST-LAST (0x41-0x5A) or all"));
  }
  Loaded l = loadBoth(context, options);
  if (!l.target) return l.status;
  // A negative fromFont means none was chosen, and the font with the target's own number is used:
  // --font 2 alone copies from font 2 of the other file.
  const int fromFont = options.fromFont >= 0 ? options.fromFont : options.font;
  auto report =
      edit::copyGlyphs(l.target->fonts[static_cast<size_t>(options.font)],
                       l.other->fonts[static_cast<size_t>(fromFont)], *range, options.fit);
  if (!report.ok()) {
    return reportFailure(context,
                         report.status().at("Font " + std::to_string(options.font) + " from font " +
                                            std::to_string(fromFont) + " of " + options.from));
  }
  // With --json the counts and changes go into the result, and the text lines below are not
  // printed.
  if (context.json) {
    return writeRebuilt(
        context, options.target, *l.target, options.out, options.from,
        {{"fit", report->changes}, {"replaced", report->replaced}, {"added", report->added}});
  }
  for (const std::string& change : report->changes) context.out << "fit: " << change << "\n";
  context.out << "copy: " << report->replaced << " replaced, " << report->added << " added\n";
  return writeRebuilt(context, options.target, *l.target, options.out, options.from);
}

// Takes one code, not a range or `all`, and uses the same font number in both files; fromFont is
// not looked at.
int runRestore(CommandContext& context, const GlyphOptions& options) {
  auto code = fontstore::parseCode(options.code);
  if (!code) return usage(context, fontstore::codeUsage("restore", options.code));
  Loaded l = loadBoth(context, options);
  if (!l.target) return l.status;
  const auto font = static_cast<size_t>(options.font);
  auto done = edit::restoreGlyph(l.target->fonts[font], l.other->fonts[font], *code);
  if (!done.ok())
    return reportFailure(context, done.status().at("Font " + std::to_string(options.font)));
  if (context.json) {
    return writeRebuilt(context, options.target, *l.target, options.out, options.from,
                        {{"restore", fontstore::codeText(*code)}, {"done", *done}});
  }
  context.out << "restore " << fontstore::codeText(*code) << ": " << *done << "\n";
  return writeRebuilt(context, options.target, *l.target, options.out, options.from);
}

}  // namespace tools
