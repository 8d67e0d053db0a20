/*
 * Builds and repairs PNG chunks as byte strings. The chunk builders lay out length, type, data and
 * checksum, and the repair pass walks an existing file by its length fields, rewriting checksums
 * in place. Both use the same checksum helper over type and data.
 */
#include "testkit/png_chunks.h"

#include <zlib.h>

#include <stdexcept>

namespace testkit {

namespace {

constexpr size_t kSignatureBytes = 8;
// Length and type, 13 data bytes and a checksum make 25, so an inserted chunk starts at offset 33.
constexpr size_t kIhdrChunkBytes = 8 + 13 + 4;

void putBigEndian32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

uint32_t readBigEndian32(std::string_view bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

uint32_t crcOf(std::string_view typeAndData) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                     static_cast<uInt>(typeAndData.size())));
}

}  // namespace

std::string pngChunk(std::string_view type, std::string_view data, uint32_t claimedLength) {
  std::string chunk;
  putBigEndian32(chunk, claimedLength);
  chunk.append(type);
  chunk.append(data);
  // Skipping the first 4 bytes leaves the length out of the checksum, so a false length does not
  // alter it.
  putBigEndian32(chunk, crcOf(std::string_view(chunk).substr(4)));
  return chunk;
}

std::string pngChunk(std::string_view type, std::string_view data) {
  return pngChunk(type, data, static_cast<uint32_t>(data.size()));
}

std::string withChunkAfterHeader(std::string png, std::string_view chunk) {
  png.insert(kSignatureBytes + kIhdrChunkBytes, chunk);
  return png;
}

std::string withPngCrcs(std::string bytes) {
  size_t at = kSignatureBytes;
  // Testing `at` first keeps the unsigned subtraction from wrapping when the input is shorter than
  // the signature.
  while (at <= bytes.size() && bytes.size() - at >= 12) {
    const uint32_t length = readBigEndian32(std::string_view(bytes).substr(at));
    // Comparing with what remains, instead of adding to `at`, keeps a huge length from
    // overflowing.
    if (length > bytes.size() - at - 12) break;
    const uint32_t crc = crcOf(std::string_view(bytes).substr(at + 4, 4 + length));
    for (size_t i = 0; i < 4; ++i)
      bytes[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
  return bytes;
}

std::string deflated(std::string_view text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                9) != Z_OK)
    throw std::runtime_error("deflated: compress2 failed");
  out.resize(size);
  return out;
}

}  // namespace testkit
