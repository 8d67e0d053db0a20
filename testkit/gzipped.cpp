/*
 * Compresses a string into gzip bytes with one zlib call, throwing when zlib fails.
 */
#include "testkit/gzipped.h"

#include <zlib.h>

#include <stdexcept>

namespace testkit {

std::string gzipped(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("gzipped: deflateInit2 failed");
  std::string out(text.size() + 256, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int done = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  if (done != Z_STREAM_END) throw std::runtime_error("gzipped: deflate did not finish");
  out.resize(z.total_out);
  return out;
}

}  // namespace testkit
