// Writing the rebuilt copy of the target file: the font block re-encoded from the
// font store with a fresh checksum, everything else in its place. Menu key F2 and
// `fontblock-tool rebuild` call writeRebuiltFile.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codec/encode.h"
#include "codec/locate.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace codec {

// Writes the rebuilt file `outName` (the editor's F2 names it derivedName(targetName,
// "new")): the target's bytes in front of the block, the new block, the old block's
// successors up to chainEnd, 0xFF filler up to tailStart - 16 and the target's bytes
// from there on, so the file keeps the target's length.
// `copyBuffer` (the frame buffer; its picture is lost) carries the copies.
// The bytes go to a temporary file beside the output (a clone of the target where the
// file system can clone, with only blockStart to tailStart - 16 written over it), which
// is then located and loaded again (checkRebuiltFile), flushed and closed; only when it
// checks out does it replace the output, in one rename. When the check fails because
// the header link from the block's head to a header behind the block went stale, that
// link is moved by N - L and the file is written and checked once more. The target is
// only read.
// Refuses, with the store unchanged and no file written or replaced, what
// encodeFontBlock refuses, an old block length below the block's fixed part, a block
// that does not fit its place (S + L > C, C + N - L > T - 16, T past the end of the
// file), an output name that denotes the target file itself, and output that fails its
// check (the message names what broke). A file failure also leaves any
// previous output as it was and no temporary file behind.
io::Status writeRebuiltFile(io::FileSystem& files, const std::string& targetName,
                            const std::string& outName, const BlockPositions& positions,
                            fontstore::FontTable& fonts, const fontstore::RunTableTrailer& trailer,
                            std::span<uint8_t> copyBuffer);

}  // namespace codec
