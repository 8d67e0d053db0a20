#include "tools/command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include "interchange/printable.h"
#include "interchange/store_diff.h"
#include "tools/rebuilt_output.h"

namespace tools {

namespace {

constexpr const char* kProgram = "fontblock-tool";

// The subcommand the parse reached last, the app itself when it chose none.
CLI::App* deepestCommand(CLI::App& app) {
  CLI::App* at = &app;
  for (auto chosen = at->get_subcommands(); !chosen.empty(); chosen = at->get_subcommands())
    at = chosen.front();
  return at;
}

// "glyph add" for that subcommand of the app; empty for the app itself.
std::string commandPath(const CLI::App* at) {
  std::string path;
  for (; at->get_parent() != nullptr; at = at->get_parent())
    path = at->get_name() + (path.empty() ? "" : " " + path);
  return path;
}

std::string subcommandNames(CLI::App& at) {
  std::string names;
  for (const CLI::App* sub : at.get_subcommands([](CLI::App*) { return true; }))
    names += (names.empty() ? "" : ", ") + sub->get_name();
  return names;
}

// What is wrong with a command line that `app` failed to parse, as one line. CLI11 says
// "A subcommand is required" also for a word that is no subcommand: that word is named
// instead, and the subcommands that could stand there are listed.
std::string usageMessage(CLI::App& app, const CLI::ParseError& e) {
  CLI::App* at = deepestCommand(app);
  const std::string path = commandPath(at);
  std::string what = e.what();
  const std::string names = subcommandNames(*at);
  if (!names.empty() && what.find("subcommand") != std::string::npos) {
    const std::vector<std::string> rest = at->remaining();
    auto word = std::find_if(rest.begin(), rest.end(),
                             [](const std::string& w) { return !w.empty() && w[0] != '-'; });
    if (word != rest.end()) {
      what =
          "unknown subcommand " + interchange::printable(*word) + "; the subcommands are " + names;
    } else if (!rest.empty()) {
      what = "unknown option " + interchange::printable(rest.front()) +
             "; a subcommand is needed, one of " + names;
    } else {
      what = "a subcommand is needed, one of " + names;
    }
  }
  for (char& c : what) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const std::string command = path.empty() ? kProgram : std::string(kProgram) + " " + path;
  return std::string(kProgram) + ": " + (path.empty() ? "" : path + ": ") + what + "; see " +
         command + " --help";
}

}  // namespace

int runTool(CLI::App& app, CommandContext& context, int argc, const char* const* argv) {
  app.name(kProgram);
  app.set_version_flag("--version", std::string(kProgram) + " " + FONTBLOCK_VERSION);
  try {
    app.parse(argc, argv);
    return context.status;
  } catch (const CLI::Success& e) {
    // --help and --version: printed on the standard output, status 0.
    return app.exit(e, context.out, context.err);
  } catch (const CLI::ParseError& e) {
    context.err << usageMessage(app, e) << "\n";
    return kUsageError;
  } catch (const std::bad_alloc&) {
    context.err << "fontblock-tool: Out of memory (error " << io::kOutOfMemory << ")\n";
    return io::kOutOfMemory;
  }
}

int reportFailure(CommandContext& context, const io::Status& failure) {
  context.err << "fontblock-tool: " << io::reportWithWords(failure) << "\n";
  return interchange::exitStatusFor(failure);
}

void addJsonFlag(CLI::App& command, CommandContext& context) {
  command.add_flag("--json", context.json,
                   "print each file written as a JSON line: path, bytes (and glyphsChanged)");
}

std::string jsonText(const nlohmann::ordered_json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

int printWritten(CommandContext& context, const std::string& path,
                 const nlohmann::ordered_json& fields) {
  if (!context.json) {
    context.out << path << "\n";
    return 0;
  }
  auto size = io::withExistingFile(context.files, path, "size of " + path, "",
                                   [](io::File& file) { return file.size(); });
  if (!size.ok()) return reportFailure(context, size.status());
  nlohmann::ordered_json line = {{"path", path}, {"bytes", *size}};
  for (const auto& [key, value] : fields.items()) line[key] = value;
  context.out << jsonText(line) << "\n";
  return 0;
}

int writeRebuilt(CommandContext& context, const std::string& target,
                 interchange::LoadedTarget& loaded, const std::string& out,
                 const std::string& input, const nlohmann::ordered_json& fields) {
  auto written = writeRebuiltTo(context.files, target, loaded, out, input);
  if (!written.ok()) return reportFailure(context, written.status());
  if (!context.json) return printWritten(context, *written);
  // The store before the change is the target's, which the tool never writes: it is read
  // again rather than kept, so that every command that changes a store counts alike.
  // A target that cannot be read again leaves the count out; the file is written.
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  auto before = interchange::openTarget(context.files, target);
  if (before.ok()) {
    const interchange::LoadedStore a{std::move(before->fonts), before->trailer, false};
    const interchange::LoadedStore b{loaded.fonts, loaded.trailer, false};
    all["glyphsChanged"] = interchange::diffStores(a, b).glyphsChanged();
  }
  for (const auto& [key, value] : fields.items()) all[key] = value;
  return printWritten(context, *written, all);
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
