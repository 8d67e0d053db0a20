// What `fontblock-tool info` prints: a readable summary of a target file, and a font
// store (of a target or a dump file) as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "codec/block_info.h"
#include "interchange/target_session.h"

namespace interchange {

// The summary text: positions, block length, checksums, room to grow, and per font its
// name (its control bytes escaped as interchange::printable does, the other bytes as
// Latin-1 characters in UTF-8), glyph and run counts, widths and heights used.
std::string infoText(const std::string& name, const LoadedTarget& target,
                     const codec::BlockInfo& block);

// {"blockStart","chainEnd","tailStart","fonts":[{"name","glyphs":[{"code","width",
// "heightCode","rows"}]}],"trailer"}. Name bytes become the characters of the same code
// point (as Latin-1 does). With `withRowOffsets` each glyph has "rowOffset" too, and
// `positions` may be null (a dump file has none).
nlohmann::ordered_json storeJson(const fontstore::FontTable& fonts,
                                 const fontstore::RunTableTrailer& trailer,
                                 const codec::BlockPositions* positions, bool withRowOffsets);

}  // namespace interchange
