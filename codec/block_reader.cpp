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
    const auto windowSize = static_cast<int64_t>(window_.size());
    if (n > windowSize || position_ + n > fileSize_) {
      // Not in the file whole: the file's own read says how it fails.
      FB_RETURN_IF_ERROR(file_.seek(position_), "");
      FB_RETURN_IF_ERROR(file_.read(buffer), "");
      position_ += n;
      return io::Status();
    }
    int64_t start = position_;
    int64_t end = std::min(fileSize_, position_ + windowSize);
    if (expectFrom_ <= position_ && position_ + n <= expectTo_ &&
        position_ + n <= expectFrom_ + windowSize) {
      start = expectFrom_;
      end = std::min({fileSize_, expectTo_, expectFrom_ + windowSize});
    }
    windowLength_ = 0;  // until the new window is read whole
    FB_RETURN_IF_ERROR(file_.seek(start), "");
    FB_RETURN_IF_ERROR(file_.read(window_.span().first(static_cast<size_t>(end - start))), "");
    windowStart_ = start;
    windowLength_ = end - start;
  }
  std::memcpy(buffer.data(), window_.data() + (position_ - windowStart_), buffer.size());
  position_ += n;
  return io::Status();
}

}  // namespace codec
