#include "tools/info_command.h"

#include <string>

#include "codec/block_info.h"
#include "dumpfile/dump_file.h"
#include "inspect/store_info.h"
#include "storefile/open_store.h"

namespace tools {

namespace {

// A dump's store: the summary, or with --json the store as JSON with its row offsets.
int printDump(CommandContext& context, const InfoOptions& options, const std::string& name,
              const fontstore::FontTable& fonts, const fontstore::RunTableTrailer& trailer) {
  if (options.json) {
    context.out << jsonText(inspect::storeJson(fonts, trailer, nullptr, true), 1) << "\n";
  } else {
    context.out << inspect::dumpInfoText(name, fonts);
  }
  return 0;
}

}  // namespace

int runInfo(CommandContext& context, const InfoOptions& options) {
  if (options.target.empty() == options.dump.empty())
    return usage(context, "info needs a TARGET or --dump DUMPFILE");
  if (!options.dump.empty()) {
    fontstore::FontTable fonts;
    fontstore::allocateGlyphArrays(fonts);
    fontstore::RunTableTrailer trailer{};
    io::Status s = dumpfile::readDumpFile(context.files, options.dump, fonts, trailer);
    if (!s.ok()) return reportFailure(context, s);
    return printDump(context, options, options.dump, fonts, trailer);
  }
  auto t = storefile::openStore(context.files, options.target);
  if (!t.ok()) return reportFailure(context, t.status());
  if (t->isDump) return printDump(context, options, options.target, t->fonts, t->trailer);
  auto block = codec::readBlockInfo(context.files, options.target, t->positions);
  if (options.json) {
    // The store does not depend on the block's length field: a block whose length cannot
    // be read still gives its JSON, which says why the length is missing.
    context.out << jsonText(inspect::infoJson(options.target, *t, block), 1) << "\n";
    return 0;
  }
  if (!block.ok()) return reportFailure(context, block.status());
  context.out << inspect::infoText(options.target, *t, *block);
  return 0;
}

}  // namespace tools
