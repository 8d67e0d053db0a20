#include "hosts/web/page_file_system.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace hosts {

namespace {

using io::Result;
using io::Status;

// Linux's error numbers, which the native build reports. Not <cerrno>'s: Emscripten's
// own differ (its ENOENT is 44).
constexpr int kNoSuchFile = 2;  // ENOENT
constexpr int kBadFile = 9;     // EBADF
constexpr int kInvalid = 22;    // EINVAL

constexpr int64_t kPieceBytes = PageFileSystem::kPieceBytes;

Status fileError(int code) { return Status::fileError(code, ""); }

}  // namespace

struct PageFileSystem::Contents {
  std::vector<std::vector<uint8_t>> pieces;
  int64_t size = 0;
  bool written = false;

  // Makes the file `newSize` bytes long, new bytes zero. Returns false, leaving the
  // size as it was, when the memory cannot be had.
  bool resize(int64_t newSize) {
    const int64_t oldSize = size;
    try {
      setSize(newSize);
      return true;
    } catch (const std::bad_alloc&) {
      setSize(std::min(oldSize, newSize));
      return false;
    }
  }

 private:
  void setSize(int64_t newSize) {
    const auto count = static_cast<size_t>((newSize + kPieceBytes - 1) / kPieceBytes);
    pieces.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const int64_t start = static_cast<int64_t>(i) * kPieceBytes;
      pieces[i].resize(static_cast<size_t>(std::min(kPieceBytes, newSize - start)));
    }
    size = newSize;
  }
};

namespace {

using Contents = PageFileSystem::Contents;

class PageFile : public io::File {
 public:
  explicit PageFile(std::shared_ptr<Contents> data) : data_(std::move(data)) {}

  Result<int64_t> size() override {
    if (!data_) return fileError(kBadFile);
    return data_->size;
  }

  Status seek(int64_t offset) override {
    if (!data_) return fileError(kBadFile);
    if (offset < 0) return fileError(kInvalid);
    pos_ = offset;
    return Status();
  }

  Status read(std::span<uint8_t> buffer) override {
    if (!data_) return fileError(kBadFile);
    const auto n = static_cast<size_t>(
        std::clamp<int64_t>(data_->size - pos_, 0, static_cast<int64_t>(buffer.size())));
    transfer(n, [&](uint8_t* piece, size_t done, size_t count) {
      std::memcpy(buffer.data() + done, piece, count);
    });
    if (n < buffer.size()) return fileError(io::kShortRead);
    return Status();
  }

  Status write(std::span<const uint8_t> data) override {
    if (!data_) return fileError(kBadFile);
    const int64_t end = pos_ + static_cast<int64_t>(data.size());
    if (end > data_->size && !data_->resize(end)) return fileError(io::kShortWrite);
    data_->written = true;
    transfer(data.size(), [&](uint8_t* piece, size_t done, size_t count) {
      std::memcpy(piece, data.data() + done, count);
    });
    return Status();
  }

  Status sync() override { return data_ ? Status() : fileError(kBadFile); }

  Status close() override {
    if (!data_) return fileError(kBadFile);
    data_.reset();
    return Status();
  }

 private:
  // Calls copy(piece bytes, bytes done so far, count) for each piece that the `n` bytes
  // from the position cover, and advances the position. Requires: they lie in the file.
  template <class Copy>
  void transfer(size_t n, Copy copy) {
    size_t done = 0;
    while (done < n) {
      const auto index = static_cast<size_t>(pos_ / kPieceBytes);
      const auto offset = static_cast<size_t>(pos_ % kPieceBytes);
      const size_t count = std::min(n - done, data_->pieces[index].size() - offset);
      copy(data_->pieces[index].data() + offset, done, count);
      done += count;
      pos_ += static_cast<int64_t>(count);
    }
  }

  std::shared_ptr<Contents> data_;
  int64_t pos_ = 0;
};

}  // namespace

Result<std::unique_ptr<io::File>> PageFileSystem::openExisting(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    missing_.push_back(name);
    return fileError(kNoSuchFile);
  }
  return std::unique_ptr<io::File>(new PageFile(it->second));
}

Result<std::unique_ptr<io::File>> PageFileSystem::create(const std::string& name) {
  if (name.empty()) return fileError(kNoSuchFile);
  auto contents = std::make_shared<Contents>();
  contents->written = true;
  // Open handles of the file it replaces keep the old bytes, as an emptied file's would
  // not; the program never holds one across a create.
  files_[name] = contents;
  return std::unique_ptr<io::File>(new PageFile(std::move(contents)));
}

bool PageFileSystem::sameFile(const std::string& a, const std::string& b) {
  auto ia = files_.find(a);
  auto ib = files_.find(b);
  return ia != files_.end() && ib != files_.end() && ia->second == ib->second;
}

Result<io::FileSystem::Temporary> PageFileSystem::createTemporary(const std::string& finalName) {
  if (finalName.empty()) return fileError(kNoSuchFile);
  for (int n = 1;; ++n) {
    std::string name = finalName + ".~fb" + std::to_string(n);
    if (exists(name)) continue;
    auto file = create(name);
    if (!file.ok()) return file.status();
    return Temporary{std::move(name), std::move(*file)};
  }
}

Status PageFileSystem::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end() || to.empty()) return fileError(kNoSuchFile);
  if (from == to) return Status();
  std::shared_ptr<Contents> contents = it->second;
  files_.erase(it);
  contents->written = true;
  files_[to] = std::move(contents);
  return Status();
}

Status PageFileSystem::remove(const std::string& name) {
  if (files_.erase(name) == 0) return fileError(kNoSuchFile);
  return Status();
}

bool PageFileSystem::allocate(const std::string& name, int64_t size) {
  auto contents = std::make_shared<Contents>();
  if (size < 0 || !contents->resize(size)) return false;
  files_[name] = std::move(contents);
  return true;
}

std::vector<std::span<uint8_t>> PageFileSystem::pieces(const std::string& name) {
  std::vector<std::span<uint8_t>> out;
  auto it = files_.find(name);
  if (it == files_.end()) return out;
  for (std::vector<uint8_t>& piece : it->second->pieces) out.emplace_back(piece);
  return out;
}

int64_t PageFileSystem::size(const std::string& name) const { return files_.at(name)->size; }

std::vector<std::string> PageFileSystem::takeWritten() {
  std::vector<std::string> names;
  for (auto& [name, contents] : files_) {
    if (!contents->written) continue;
    contents->written = false;
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> PageFileSystem::takeMissing() { return std::exchange(missing_, {}); }

}  // namespace hosts
