#include "codec/block_reader.h"

#include <algorithm>
#include <cstring>

namespace codec {

io::Status BlockReader::seek(int64_t position) {
  position_ = position;
  return io::Status();
}

io::Status BlockReader::read(std::span<uint8_t> buffer) {
  const auto n = static_cast<int64_t>(buffer.size());
  if (position_ < windowStart_ || position_ + n > windowStart_ + windowLength_) {
    if (fileSize_ < 0) {
      FB_ASSIGN_OR_RETURN(fileSize_, file_.size(), "");
    }
    const int64_t length =
        std::min(static_cast<int64_t>(window_.size()), std::max<int64_t>(fileSize_ - position_, 0));
    if (length < n) {
      // Not in the file whole: the file's own read says how it fails.
      FB_RETURN_IF_ERROR(file_.seek(position_), "");
      FB_RETURN_IF_ERROR(file_.read(buffer), "");
      position_ += n;
      return io::Status();
    }
    windowLength_ = 0;  // until the new window is read whole
    FB_RETURN_IF_ERROR(file_.seek(position_), "");
    FB_RETURN_IF_ERROR(file_.read(window_.span().first(static_cast<size_t>(length))), "");
    windowStart_ = position_;
    windowLength_ = length;
  }
  std::memcpy(buffer.data(), window_.data() + (position_ - windowStart_), buffer.size());
  position_ += n;
  return io::Status();
}

}  // namespace codec
