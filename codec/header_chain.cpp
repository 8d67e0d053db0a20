#include "codec/header_chain.h"

#include <algorithm>

namespace codec {

io::Result<uint32_t> HeaderChainWalk::readLinkFromFile() {
  // Links only go forward, so a header outside the window starts the next one; a header
  // that reaches past the end of the file is read by itself, and fails.
  if (window_.size() >= kChainHeaderSize && position_ + kChainHeaderSize <= fileSize_) {
    const auto windowSize = static_cast<int64_t>(window_.size());
    const int64_t length = std::min({windowSize, fileSize_ - position_, nextRead_});
    nextRead_ = std::min(2 * nextRead_, windowSize);
    windowLength_ = 0;  // until the read has filled it
    FB_RETURN_IF_ERROR(file_.seek(position_), "seek header");
    FB_RETURN_IF_ERROR(file_.read(window_.first(static_cast<size_t>(length))), "read header");
    windowStart_ = position_;
    windowLength_ = length;
    return readLink();
  }
  FB_RETURN_IF_ERROR(file_.seek(position_), "seek header");
  FB_RETURN_IF_ERROR(file_.read(header_), "read header");
  return decodeNextOffset(header_.data());
}

}  // namespace codec
