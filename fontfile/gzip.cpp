#include "fontfile/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace fontfile {

bool isGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

io::Result<std::string> gunzip(std::string_view bytes, const std::string& fileName, size_t limit) {
  auto refuse = [&](const std::string& why) {
    return io::Status::refused(fileName + ": cannot decompress: " + why);
  };
  z_stream z{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return refuse("zlib cannot start");
  std::string out;
  // The trailer's last 4 bytes give the (last member's) size: room for it is taken at
  // once rather than by doubling, when it is one the data can give (deflate makes at
  // most some 1032 bytes of each).
  if (bytes.size() >= 18) {
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size());
    const size_t size =
        size_t{end[-1]} << 24 | size_t{end[-2]} << 16 | size_t{end[-3]} << 8 | end[-4];
    if (size <= limit && size / 1032 <= bytes.size()) out.reserve(size);
  }
  std::vector<unsigned char> piece(1 << 16);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), UINT32_MAX));
  int rc = Z_OK;
  for (;;) {
    z.next_out = piece.data();
    z.avail_out = static_cast<uInt>(piece.size());
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(piece.data()), piece.size() - z.avail_out);
    if (out.size() > limit) break;
    if (rc == Z_STREAM_END) {
      // Another member may follow; gunzip reads them all.
      if (z.avail_in == 0) break;
      if (inflateReset(&z) != Z_OK) break;
      continue;
    }
    if (rc != Z_OK) break;
  }
  const char* message = z.msg;
  inflateEnd(&z);
  if (out.size() > limit) return refuse("more than " + std::to_string(limit >> 20) + " MiB");
  if (rc == Z_STREAM_END) return out;
  if (rc == Z_BUF_ERROR) return refuse("the data ends early");
  return refuse(message ? message : "not gzip data");
}

}  // namespace fontfile
