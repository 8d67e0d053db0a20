#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "edit/font_transform.h"
#include "fontstore/glyph_transform.h"
#include "storefile/open_store.h"
#include "tools/glyph_actions.h"

namespace tools {

namespace {

constexpr const char* kOpList =
    "shift-left|shift-right|shift-up|shift-down [K], flip-h, flip-v, invert, clear, bold, "
    "set-height CODE";

// An op's argument: digits, with a minus sign for a shift the ops then refuse.
std::optional<int> parseCount(const std::string& word) {
  const size_t digits = word.size() - (word.starts_with('-') ? 1 : 0);
  if (digits == 0 || digits > 5) return std::nullopt;
  if (word.find_first_not_of("0123456789", word.size() - digits) != std::string::npos)
    return std::nullopt;
  return std::stoi(word);
}

// The ops of `words`, or the usage message for the first word that is not one.
std::optional<std::vector<fontstore::GlyphTransform>> parseOps(
    const std::vector<std::string>& words, std::string& error) {
  std::vector<fontstore::GlyphTransform> ops;
  for (size_t i = 0; i < words.size(); ++i) {
    auto op = fontstore::opNamed(words[i]);
    if (!op) {
      error = "unknown transform '" + words[i] + "'; the transforms are " + kOpList;
      return std::nullopt;
    }
    fontstore::GlyphTransform t{*op};
    if (fontstore::opTakesArgument(*op)) {
      std::optional<int> n = i + 1 < words.size() ? parseCount(words[i + 1]) : std::nullopt;
      if (n) {
        t.argument = *n;
        ++i;
      } else if (*op == fontstore::GlyphOp::kSetHeight) {
        error = "set-height needs a height code (6, 169, 170 or 197)";
        return std::nullopt;
      }
    }
    ops.push_back(t);
  }
  return ops;
}

}  // namespace

int runTransform(CommandContext& context, const GlyphOptions& options) {
  std::optional<uint16_t> code;
  if (options.code != "all") {
    code = fontstore::parseCode(options.code);
    if (!code) {
      return usage(context, fontstore::codeUsage("transform", options.code, " or all"));
    }
  }
  std::string error;
  auto ops = parseOps(options.opWords, error);
  if (!ops) return usage(context, error);
  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  auto report = edit::transformGlyphs(loaded->fonts[static_cast<size_t>(options.font)], code, *ops);
  if (!report.ok())
    return reportFailure(context, report.status().at("Font " + std::to_string(options.font)));
  // With --json what the transform lost and changed is in the result line.
  if (context.json) {
    return writeRebuilt(context, options.target, *loaded, options.out, "",
                        {{"lost", report->lost}, {"transformed", report->glyphsChanged}});
  }
  for (const std::string& line : report->lost) context.out << "lost: " << line << "\n";
  context.out << "transform: " << report->glyphsChanged << " glyph"
              << (report->glyphsChanged == 1 ? "" : "s") << " changed\n";
  return writeRebuilt(context, options.target, *loaded, options.out);
}

}  // namespace tools
