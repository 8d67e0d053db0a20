/*
 * Composes accented characters from a base glyph and mark glyphs of the same font, and reports for
 * the requested codes what was made or why not. The code list and the map are settled before the
 * target is opened; composeGlyphs then changes the font inside the loaded store and returns a
 * report. That report is shown as text lines or as JSON, and the store is written out only if at
 * least one glyph was composed.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "codemap/map_file.h"
#include "edit/code_ranges.h"
#include "edit/compose.h"
#include "storefile/open_store.h"
#include "tools/glyph_actions.h"
#include "tools/map_option.h"

namespace tools {

namespace {

// "é from e (0x0065) and ´ (0x00B4)", and ", replaced" when it replaced a glyph.
std::string composedText(const edit::ComposedGlyph& g) {
  std::string text = edit::characterText(g.point) + " from " + edit::characterText(g.base) + " (" +
                     fontstore::codeText(g.baseCode) + ")";
  for (const edit::UsedMark& m : g.marks) {
    text += " and " + edit::characterText(m.spacing) + " (" + fontstore::codeText(m.code) + ")";
  }
  return g.replaced ? text + ", replaced" : text;
}

// The hint about --replace is added just where that option would help.
std::string leftOutText(const edit::LeftOutCode& l) {
  return l.replaceable ? l.reason + "; --replace replaces it" : l.reason;
}

// Every code's line, composed or left out, in code order.
void printLines(CommandContext& context, const edit::ComposeReport& report) {
  // Merges two lists that must each be in ascending code order. With 0x82 and 0x8A composed and
  // 0x85 left out, the lines come as 0x82, 0x85, 0x8A.
  auto composed = report.composed.begin();
  auto leftOut = report.leftOut.begin();
  while (composed != report.composed.end() || leftOut != report.leftOut.end()) {
    // The end checks come first, so neither iterator is read past its end.
    const bool takeComposed = leftOut == report.leftOut.end() ||
                              (composed != report.composed.end() && composed->code < leftOut->code);
    // Read before printing, because the print below moves the chosen iterator on.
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
      marks.push_back({{"mark", codemap::pointText(m.mark)},
                       {"spacing", codemap::pointText(m.spacing)},
                       {"code", fontstore::codeText(m.code)}});
    }
    composed.push_back({{"code", fontstore::codeText(g.code)},
                        {"character", codemap::pointText(g.point)},
                        {"base", codemap::pointText(g.base)},
                        {"baseCode", fontstore::codeText(g.baseCode)},
                        {"marks", marks},
                        {"replaced", g.replaced}});
  }
  nlohmann::ordered_json leftOut = nlohmann::ordered_json::array();
  for (const edit::LeftOutCode& l : report.leftOut)
    leftOut.push_back({{"code", fontstore::codeText(l.code)}, {"reason", leftOutText(l)}});
  return {{"composed", composed}, {"leftOut", leftOut}};
}

}  // namespace

int runCompose(CommandContext& context, const GlyphOptions& options) {
  auto ranges = edit::parseCodeList(options.code);
  if (!ranges) {
    return usage(context,
                 fontstore::codeUsage("compose", options.code,
                                      ", a range FIRST-LAST (0xC0-0xFF), all, or a list of them "
                                      "joined by , (0x82,0x8A)"));
  }
  int status = 0;
  // On failure openMapOption has put the exit status in `status`, which is returned as it is.
  auto map = openMapOption(context, options.map, status);
  if (!map) return status;
  auto loaded = storefile::openStore(context.files, options.target);
  if (!loaded.ok()) return reportFailure(context, loaded.status());
  const edit::ComposeReport report = edit::composeGlyphs(
      loaded->fonts[static_cast<size_t>(options.font)], *map, *ranges, options.replace);
  // Printed before the check for an empty result, so the reasons for left-out codes appear even
  // when nothing is written.
  if (!context.json) printLines(context, report);
  // With --json the report normally goes out through writeRebuilt; that call isn't reached here,
  // so the report is printed by itself before the failure.
  if (report.composed.empty()) {
    if (context.json) context.out << jsonText(reportJson(report)) << "\n";
    return reportFailure(context,
                         io::Status::refused("Font " + std::to_string(options.font) +
                                             ": no glyph was composed, nothing was written"));
  }
  // A map that findMap knows by name is not a file, so no input is passed on; otherwise
  // options.map goes to writeRebuilt as an input, as copy does with its --from file.
  const std::string input = codemap::findMap(options.map) ? "" : options.map;
  return writeRebuilt(context, options.target, *loaded, options.out, input,
                      context.json ? reportJson(report) : nlohmann::ordered_json::object());
}

}  // namespace tools
