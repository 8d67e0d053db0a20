#include "tools/play_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "hosts/script/script_host.h"

namespace tools {

namespace {

struct PlayOptions {
  std::string target;
  std::string script;
};

int runPlay(CommandContext& context, const PlayOptions& options) {
  std::ifstream in(options.script, std::ios::binary);
  if (!in) {
    context.err << "fontblock-tool: cannot read script " << options.script << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto events = hosts::parseScript(text.str());
  if (!events.ok()) {
    context.err << "fontblock-tool: " << options.script << ": " << events.status().text() << "\n";
    return 2;
  }
  hosts::ScriptHost host(
      context.files, *events, [&context](std::string_view s) { context.out << s << std::flush; },
      [&context](std::string_view s) { context.err << s << std::flush; });
  return host.run({"fontblock", options.target});
}

}  // namespace

void addPlayCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<PlayOptions>();
  auto* play = app.add_subcommand("play", "Run the editor headless on TARGET, driven by SCRIPT");
  play->add_option("TARGET", options->target, "target file")->required();
  play->add_option("SCRIPT", options->script, "play script")->required();
  play->callback([&context, options] { context.status = runPlay(context, *options); });
}

}  // namespace tools
