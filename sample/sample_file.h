// The demo target file that `fontblock-tool sample` writes and `scripts/run.sh` opens.
#pragma once

#include <cstdint>
#include <vector>

#include "io/status.h"
#include "sample/sample_fonts.h"

namespace sample {

// A target file that exercises the whole format: bytes in front of the block, a header
// chain of three headers (one inside the block's head, two behind the block), a 0xFF
// run with room for the block to grow, and bytes after it. The block holds `sample`.
io::Result<std::vector<uint8_t>> makeSampleTarget(const SampleFonts& sample);

}  // namespace sample
