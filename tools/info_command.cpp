#include "tools/info_command.h"

#include <string>

#include "codec/block_info.h"
#include "dumpfile/dump_file.h"
#include "interchange/store_info.h"
#include "interchange/target_session.h"

namespace tools {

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

}  // namespace tools
