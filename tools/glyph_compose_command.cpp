#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "codemap/map_file.h"
#include "edit/compose.h"
#include "storefile/open_store.h"
#include "tools/glyph_actions.h"

namespace tools {

namespace {

// CODES as typed: items joined by ",", each a code, FIRST-LAST or "all".
std::optional<std::vector<edit::CodeRange>> parseCodeList(const std::string& text,
                                                          std::string& bad) {
  std::vector<edit::CodeRange> ranges;
  size_t from = 0;
  while (true) {
    const size_t comma = text.find(',', from);
    const std::string item = text.substr(from, comma == std::string::npos ? comma : comma - from);
    auto range = parseCodeRange(item);
    if (!range) {
      bad = item;
      return std::nullopt;
    }
    ranges.push_back(*range);
    if (comma == std::string::npos) return ranges;
    from = comma + 1;
  }
}

// "é from e (0x0065) and ´ (0x00B4)", and ", replaced" when it replaced a glyph.
std::string composedText(const edit::ComposedGlyph& g) {
  std::string text = edit::characterText(g.point) + " from " + edit::characterText(g.base) + " (" +
                     fontstore::codeText(g.baseCode) + ")";
  for (const edit::UsedMark& m : g.marks) {
    text += " and " + edit::characterText(m.spacing) + " (" + fontstore::codeText(m.code) + ")";
  }
  return g.replaced ? text + ", replaced" : text;
}

std::string leftOutText(const edit::LeftOutCode& l) {
  return l.replaceable ? l.reason + "; --replace replaces it" : l.reason;
}

// Every code's line, composed or left out, in code order.
void printLines(CommandContext& context, const edit::ComposeReport& report) {
  auto composed = report.composed.begin();
  auto leftOut = report.leftOut.begin();
  while (composed != report.composed.end() || leftOut != report.leftOut.end()) {
    const bool takeComposed = leftOut == report.leftOut.end() ||
                              (composed != report.composed.end() && composed->code < leftOut->code);
    const uint16_t code = takeComposed ? composed->code : leftOut->code;
    context.out << "compose " << fontstore::codeText(code) << ": "
                << (takeComposed ? composedText(*composed++) : leftOutText(*leftOut++)) << "\n";
  }
  context.out << "compose: " << report.summary() << "\n";
}

nlohmann::ordered_json reportJson(const edit::ComposeReport& report) {
  nlohmann::ordered_json composed = nlohmann::ordered_json::array();
  for (const edit::ComposedGlyph& g : report.composed) {
    nlohmann::ordered_json marks = nlohmann::ordered_json::array();
    for (const edit::UsedMark& m : g.marks) {
      marks.push_back({{"mark", edit::pointText(m.mark)},
                       {"spacing", edit::pointText(m.spacing)},
                       {"code", fontstore::codeText(m.code)}});
    }
    composed.push_back({{"code", fontstore::codeText(g.code)},
                        {"character", edit::pointText(g.point)},
                        {"base", edit::pointText(g.base)},
                        {"baseCode", fontstore::codeText(g.baseCode)},
                        {"marks", marks},
                        {"replaced", g.replaced}});
  }
  nlohmann::ordered_json leftOut = nlohmann::ordered_json::array();
  for (const edit::LeftOutCode& l : report.leftOut)
    leftOut.push_back({{"code", fontstore::codeText(l.code)}, {"reason", leftOutText(l)}});
  return {{"composed", composed}, {"leftOut", leftOut}};
}

// A --map that names neither a built-in map nor a file may be a mistyped name: the
// built-in names follow.
io::Status mapFailure(const io::Status& failure) {
  if (!failure.isRefused() || failure.text().rfind("File doesn't exist:", 0) != 0) return failure;
  return io::Status::refused(failure.text() + "; --map takes a map file or one of " +
                             codemap::mapNamesText());
}

}  // namespace

int runCompose(CommandContext& context, const GlyphOptions& options) {
  std::string bad;
  auto ranges = parseCodeList(options.code, bad);
  if (!ranges) {
    return usage(context,
                 fontstore::codeUsage("compose", bad,
                                      ", a range FIRST-LAST (0xC0-0xFF), all, or a list of them "
                                      "joined by , (0x82,0x8A)"));
  }
  auto map = codemap::openMap(context.files, options.map);
  if (!map.ok()) return reportFailure(context, mapFailure(map.status()));
  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  const edit::ComposeReport report = edit::composeGlyphs(
      loaded->fonts[static_cast<size_t>(options.font)], *map, *ranges, options.replace);
  if (!context.json) printLines(context, report);
  if (report.composed.empty()) {
    if (context.json) context.out << jsonText(reportJson(report)) << "\n";
    return reportFailure(context,
                         io::Status::refused("Font " + std::to_string(options.font) +
                                             ": no glyph was composed, nothing was written"));
  }
  const std::string input = codemap::findMap(options.map) ? "" : options.map;
  return writeRebuilt(context, options.target, *loaded, options.out, input,
                      context.json ? reportJson(report) : nlohmann::ordered_json::object());
}

}  // namespace tools
