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
    context.out << jsonText(interchange::storeJson(fonts, trailer, nullptr, true),
                            options.json ? 1 : -1)
                << "\n";
    return 0;
  }
  auto t = interchange::openTarget(context.files, options.target);
  if (!t.ok()) return reportFailure(context, t.status());
  auto block = codec::readBlockInfo(context.files, options.target, t->positions);
  if (options.json) {
    // The store does not depend on the block's length field: a block whose length cannot
    // be read still gives its JSON, which says why the length is missing.
    context.out << jsonText(interchange::infoJson(options.target, *t, block), 1) << "\n";
    return 0;
  }
  if (!block.ok()) return reportFailure(context, block.status());
  context.out << interchange::infoText(options.target, *t, *block);
  return 0;
}

}  // namespace

void addInfoCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<InfoOptions>();
  auto* info = app.add_subcommand("info", "Summarise the font block of TARGET");
  info->add_option("TARGET", options->target, "target file");
  info->add_flag("--json", options->json,
                 "print the summary and the font store as JSON (a dump's store with --dump)");
  info->add_option("--dump", options->dump,
                   "read the store from this dump file instead of a target");
  info->callback([&context, options] { context.status = runInfo(context, *options); });
}

}  // namespace tools
