#include "codec/header_chain.h"

namespace codec {

io::Result<uint32_t> HeaderChainWalk::readLink() {
  FB_RETURN_IF_ERROR(file_.seek(position_), "seek header");
  FB_RETURN_IF_ERROR(file_.read(header_), "read header");
  return decodeNextOffset(header_.data());
}

}  // namespace codec
