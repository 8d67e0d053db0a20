// What `fontblock-tool info` prints: a readable summary of a target file, and a font
// store (of a target or a dump file) as JSON.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "codec/block_info.h"
#include "storefile/open_store.h"

namespace inspect {

// `bytes` read as Latin-1 (byte b is the character U+00bb), in UTF-8: how a font name's
// bytes are shown.
std::string latin1ToUtf8(std::string_view bytes);

// The summary text: positions, block length, checksums, room to grow, and per font its
// name (its control bytes escaped as io::printable does, the other bytes as
// Latin-1 characters in UTF-8), glyph and run counts, widths and heights used and the
// bytes it takes in the block as the encoder lays it out (codec::encodedBytes); then
// the block's fixed parts and section filler, and the length a rebuild gives the block
// where that differs from its length now. A store the encoder refuses has no bytes.
std::string infoText(const std::string& name, const storefile::LoadedStore& target,
                     const codec::BlockInfo& block);

// The summary of a dump file's store: its name, then a line for each font as infoText
// gives it, without the run counts (a dump has no block).
std::string dumpInfoText(const std::string& name, const fontstore::FontTable& fonts);

// {"blockStart","chainEnd","tailStart","fonts":[{"name","glyphs":[{"code","width",
// "heightCode","rows"}]}],"trailer"}. Name bytes become the characters of the same code
// point (as Latin-1 does). With `withRowOffsets` each glyph has "rowOffset" too, and
// `positions` may be null (a dump file has none).
nlohmann::ordered_json storeJson(const fontstore::FontTable& fonts,
                                 const fontstore::RunTableTrailer& trailer,
                                 const codec::BlockPositions* positions, bool withRowOffsets);

// What infoText says, as JSON: {"target", "blockStart", "chainEnd", "tailStart",
// "blockLength", "checksum": {"stored", "computed", "match"}, "roomToGrow", "fixedBytes",
// "fillerBytes", "rebuiltLength", "fonts": [{"name", "glyphCount", "runs", "widths",
// "heights", "blockBytes", "glyphs"}], "trailer"}, the glyphs
// and the trailer as storeJson gives them. When `block` failed, "blockError" (its report,
// a file error's code in words) stands for "blockLength" and "checksum", and the fonts
// have no "runs"; a store the encoder refuses has none of the byte counts.
nlohmann::ordered_json infoJson(const std::string& name, const storefile::LoadedStore& target,
                                const io::Result<codec::BlockInfo>& block);

}  // namespace inspect
