#include "tools/command.h"

#include <exception>

#include "tools/rebuilt_output.h"

namespace tools {

int reportFailure(CommandContext& context, const io::Status& failure) {
  context.err << "fontblock-tool: " << failure.report() << "\n";
  return interchange::exitStatusFor(failure);
}

int writeRebuilt(CommandContext& context, const std::string& target,
                 interchange::LoadedTarget& loaded, const std::string& out,
                 const std::string& input) {
  auto written = writeRebuiltTo(context.files, target, loaded, out, input);
  if (!written.ok()) return reportFailure(context, written.status());
  context.out << *written << "\n";
  return 0;
}

std::optional<uint16_t> parseCode(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t used = 0;
  unsigned long v = 0;
  try {
    v = std::stoul(
        text, &used,
        text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 16 : 10);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (used != text.size() || v > 0xFFFF || text[0] == '-' || text[0] == '+') return std::nullopt;
  return static_cast<uint16_t>(v);
}

}  // namespace tools
