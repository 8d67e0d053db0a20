#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "edit/font_transform.h"
#include "fontstore/font_store.h"
#include "fontstore/glyph_transform.h"
#include "storefile/open_store.h"
#include "tools/glyph_actions.h"

namespace tools {

namespace {

constexpr const char* kOpList =
    "shift-left|shift-right|shift-up|shift-down [K], flip-h, flip-v, invert, clear, bold, "
    "set-height CODE";

// The greatest shift the command line takes; any shift from 13 on empties a glyph.
constexpr int kMaxShift = 99999;

// Whether `word` is written as a whole number: digits, perhaps after a minus sign.
bool isNumberWord(const std::string& word) {
  const size_t digits = word.size() - (word.starts_with('-') ? 1 : 0);
  return digits > 0 &&
         word.find_first_not_of("0123456789", word.size() - digits) == std::string::npos;
}

// The argument `word` of `op`, or the usage message for one the op never takes: a shift
// of 1 to kMaxShift pixels, a height code of the height table. Whether the font allows
// the code is the edit's to say.
std::optional<int> parseArgument(fontstore::GlyphOp op, const std::string& word,
                                 std::string& error) {
  const bool shortEnough = word.size() <= 6;  // "-99999"
  const int n = shortEnough ? std::stoi(word) : 0;
  if (op == fontstore::GlyphOp::kSetHeight) {
    if (shortEnough && n >= 0 && n <= 255 && fontstore::heightTable()[static_cast<size_t>(n)] > 0)
      return n;
    error = "set-height needs a height code (6, 169, 170 or 197), not " + word;
    return std::nullopt;
  }
  if (shortEnough && n >= 1 && n <= kMaxShift) return n;
  error = std::string(fontstore::opName(op)) + " takes a number of pixels from 1 to " +
          std::to_string(kMaxShift) + ", not " + word;
  return std::nullopt;
}

// The ops of `words`, or the usage message for the first word that is not one or an
// argument an op never takes.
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
      if (i + 1 < words.size() && isNumberWord(words[i + 1])) {
        std::optional<int> n = parseArgument(*op, words[++i], error);
        if (!n) return std::nullopt;
        t.argument = *n;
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
