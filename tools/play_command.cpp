#include "tools/play_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "hosts/script/script.h"
#include "hosts/script/script_host.h"
#include "interchange/printable.h"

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
  // The script is read as it is played: each line when its event is due, so that an
  // endless pipe can drive the program and a long script is never held whole. A bad
  // line ends the run when it is reached.
  hosts::ScriptReader reader(in);
  auto source = [&]() -> io::Result<std::optional<hosts::ScriptEvent>> {
    auto e = reader.next();
    if (!e.ok()) {
      return io::Status::refused("fontblock-tool: " + options.script + ": " +
                                 interchange::printable(e.status().text()));
    }
    return e;
  };
  hosts::ScriptHost host(
      context.files, source, [&context](std::string_view s) { context.out << s << std::flush; },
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
