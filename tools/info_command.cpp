#include "tools/info_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "codec/block_info.h"
#include "dumpfile/dump_file.h"
#include "interchange/store_info.h"
#include "interchange/target_session.h"

namespace tools {

namespace {

struct InfoOptions {
  std::string target;
  std::string dump;
  bool json = false;
};

int runInfo(CommandContext& context, const InfoOptions& options) {
  if (options.target.empty() == options.dump.empty()) {
    context.err << "fontblock-tool: info needs a TARGET or --dump DUMPFILE\n";
    return 2;
  }
  if (!options.dump.empty()) {
    fontstore::FontTable fonts;
    fontstore::allocateGlyphArrays(fonts);
    fontstore::RunTableTrailer trailer{};
    io::Status s = dumpfile::readDumpFile(context.files, options.dump, fonts, trailer);
    if (!s.ok()) return reportFailure(context, s);
    context.out << interchange::storeJson(fonts, trailer, nullptr, true).dump(options.json ? 1 : -1)
                << "\n";
    return 0;
  }
  auto t = interchange::openTarget(context.files, options.target);
  if (!t.ok()) return reportFailure(context, t.status());
  if (options.json) {
    context.out << interchange::storeJson(t->fonts, t->trailer, &t->positions, false).dump(1)
                << "\n";
    return 0;
  }
  auto block = codec::readBlockInfo(context.files, options.target, t->positions);
  if (!block.ok()) return reportFailure(context, block.status());
  context.out << interchange::infoText(options.target, *t, *block);
  return 0;
}

}  // namespace

void addInfoCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<InfoOptions>();
  auto* info = app.add_subcommand("info", "Summarise the font block of TARGET");
  info->add_option("TARGET", options->target, "target file");
  info->add_flag("--json", options->json, "print the font store as JSON");
  info->add_option("--dump", options->dump,
                   "read the store from this dump file instead of a target");
  info->callback([&context, options] { context.status = runInfo(context, *options); });
}

}  // namespace tools
