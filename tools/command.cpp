#include "tools/command.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <new>

#include "tools/rebuilt_output.h"

namespace tools {

int runTool(CLI::App& app, CommandContext& context, int argc, const char* const* argv) {
  try {
    app.parse(argc, argv);
    return context.status;
  } catch (const CLI::ParseError& e) {
    return app.exit(e, context.out, context.err);
  } catch (const std::bad_alloc&) {
    context.err << "fontblock-tool: Out of memory (error " << io::kOutOfMemory << ")\n";
    return io::kOutOfMemory;
  }
}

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
