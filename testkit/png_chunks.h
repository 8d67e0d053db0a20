// PNG chunks for the tests and the fuzz targets of the PNG reader: a chunk with its
// checksum, a file with a chunk put in, a file whose checksums are all made right (so that
// a mutated file gets past them), and zlib data as zTXt and iTXt chunks hold it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testkit {

// length(4) type(4) data crc(4), big-endian; `claimedLength` replaces the length when
// given, the checksum staying that of `data`.
std::string pngChunk(std::string_view type, std::string_view data);
std::string pngChunk(std::string_view type, std::string_view data, uint32_t claimedLength);

// `png` with `chunk` put right after its IHDR chunk. Requires: a PNG file from a writer.
std::string withChunkAfterHeader(std::string png, std::string_view chunk);

// `bytes` with the checksum of every whole chunk after the signature recomputed, up to
// the first chunk that does not fit in what is left.
std::string withPngCrcs(std::string bytes);

// `text` compressed as a zlib stream.
std::string deflated(std::string_view text);

}  // namespace testkit
