#include "studio/byte_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace studio {

namespace {

class ByteFile : public io::File {
 public:
  explicit ByteFile(std::shared_ptr<Bytes> data) : data_(std::move(data)) {}

  io::Result<int64_t> size() override { return static_cast<int64_t>(data_->size()); }
  io::Status seek(int64_t offset) override {
    if (offset < 0) return io::Status::fileError(EINVAL, "");
    pos_ = static_cast<uint64_t>(offset);
    return io::Status();
  }
  io::Status read(std::span<uint8_t> buffer) override {
    const size_t n = pos_ < data_->size()
                         ? std::min(buffer.size(), data_->size() - static_cast<size_t>(pos_))
                         : 0;
    if (n > 0) std::memcpy(buffer.data(), data_->data() + static_cast<size_t>(pos_), n);
    pos_ += n;
    if (n < buffer.size()) return io::Status::fileError(io::kShortRead, "");
    return io::Status();
  }
  io::Status write(std::span<const uint8_t> data) override {
    if (pos_ + data.size() > data_->max_size()) return io::Status::fileError(EFBIG, "");
    const auto at = static_cast<size_t>(pos_);
    if (at + data.size() > data_->size()) data_->resize(at + data.size());
    if (!data.empty()) std::memcpy(data_->data() + at, data.data(), data.size());
    pos_ += data.size();
    return io::Status();
  }
  io::Status sync() override { return io::Status(); }
  io::Status close() override { return io::Status(); }

 private:
  std::shared_ptr<Bytes> data_;
  uint64_t pos_ = 0;  // not a size_t, which on the web would wrap an offset past 4 GiB
};

}  // namespace

io::Result<std::unique_ptr<io::File>> ByteFiles::openExisting(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) return io::Status::fileError(ENOENT, "");
  return std::unique_ptr<io::File>(std::make_unique<ByteFile>(it->second));
}

io::Result<std::unique_ptr<io::File>> ByteFiles::create(const std::string& name) {
  auto bytes = std::make_shared<Bytes>();
  bytes->reserve(reserve_);
  files_[name] = bytes;
  return std::unique_ptr<io::File>(std::make_unique<ByteFile>(bytes));
}

bool ByteFiles::sameFile(const std::string& a, const std::string& b) {
  return a == b && files_.contains(a);
}

io::Result<io::FileSystem::Temporary> ByteFiles::createTemporary(const std::string& finalName) {
  const std::string name = io::inMemoryTemporaryName(
      finalName, [this](const std::string& n) { return files_.contains(n); });
  auto file = create(name);
  if (!file.ok()) return file.status();
  return Temporary{name, std::move(*file)};
}

io::Status ByteFiles::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return io::Status::fileError(ENOENT, "");
  std::shared_ptr<Bytes> bytes = it->second;
  files_.erase(it);
  files_[to] = std::move(bytes);
  return io::Status();
}

io::Status ByteFiles::remove(const std::string& name) {
  if (files_.erase(name) == 0) return io::Status::fileError(ENOENT, "");
  return io::Status();
}

void ByteFiles::put(const std::string& name, std::shared_ptr<Bytes> bytes) {
  files_[name] = std::move(bytes);
}

std::shared_ptr<Bytes> ByteFiles::take(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) return nullptr;
  std::shared_ptr<Bytes> bytes = std::move(it->second);
  files_.erase(it);
  return bytes;
}

std::shared_ptr<const Bytes> ByteFiles::bytes(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : it->second;
}

}  // namespace studio
