/*
 * Keeps named files as shared byte buffers and hands out handles that read and write them, with
 * faults on request. File operations first pass through record(), which logs and numbers them and
 * says whether this one is to fail; only then is any data touched. A handle holds the contents and
 * not the name, so it goes on working after a rename or remove. Reads combine the held bytes,
 * zeros up to the apparent size and placed extents, while writes change the held bytes alone.
 */
#include "testkit/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace testkit {

using io::kShortRead;
using io::kShortWrite;

// In-memory files. Each open file shares the bytes with the file system, so what one
// handle writes the next open sees.
class MemoryFile : public File {
 public:
  MemoryFile(MemoryFileSystem& fs, std::shared_ptr<MemoryFileSystem::Contents> data)
      : fs_(fs), data_(std::move(data)) {}

  Result<int64_t> size() override {
    if (fs_.record("size") != MemoryFileSystem::Fault::kNone) return fs_.faultStatus();
    // The apparent size counts until writes make the held bytes outgrow it. Extents do not add to
    // the size, so one placed past it is never read.
    return std::max(static_cast<int64_t>(data_->bytes.size()), data_->apparentSize);
  }
  Status seek(int64_t offset) override {
    if (fs_.record("seek " + std::to_string(offset)) != MemoryFileSystem::Fault::kNone)
      return fs_.faultStatus();
    if (offset < 0) return Status::fileError(EINVAL, "");
    pos_ = offset;
    return Status();
  }
  Status read(std::span<uint8_t> buffer) override {
    return readFrom(pos_, buffer, "read " + std::to_string(buffer.size()), pos_);
  }
  Status readAt(int64_t offset, std::span<uint8_t> buffer) override {
    // readFrom advances this copy, so the handle's own position stays put and readAt calls do not
    // disturb each other or a later read.
    int64_t unmoved = offset;
    return readFrom(offset, buffer,
                    "readAt " + std::to_string(offset) + " " + std::to_string(buffer.size()),
                    unmoved);
  }
  bool concurrentReads() const override { return fs_.concurrentReads_; }
  // One read of `buffer.size()` bytes at `at`, logged as `entry`; `moved` is advanced by
  // the bytes transferred.
  Status readFrom(int64_t at, std::span<uint8_t> buffer, std::string entry, int64_t& moved) {
    MemoryFileSystem::Fault fault = fs_.record(std::move(entry));
    if (fault == MemoryFileSystem::Fault::kFail) return fs_.faultStatus();
    const int64_t end = std::max(static_cast<int64_t>(data_->bytes.size()), data_->apparentSize);
    // A start past the end gives a negative distance, clamped to 0. With 10 bytes in the file,
    // reading 4 at offset 8 transfers 2, moves on by 2 and reports a short read.
    size_t n =
        static_cast<size_t>(std::clamp<int64_t>(end - at, 0, static_cast<int64_t>(buffer.size())));
    if (fault == MemoryFileSystem::Fault::kShort) n = std::min(n, buffer.size() / 2);
    fill(at, buffer.first(n));
    moved += static_cast<int64_t>(n);
    // The second test matters for an empty buffer: half of nothing is still the whole request, yet
    // the injected fault must be reported.
    if (n < buffer.size() || fault == MemoryFileSystem::Fault::kShort)
      return Status::fileError(kShortRead, "");
    return Status();
  }
  Status write(std::span<const uint8_t> data) override {
    MemoryFileSystem::Fault fault = fs_.record("write " + std::to_string(data.size()));
    if (fault == MemoryFileSystem::Fault::kFail) return fs_.faultStatus();
    // A shortened write keeps the half it made: of 5 bytes, 2 land in the file and the position
    // moves by 2 before the error returns.
    const size_t n = fault == MemoryFileSystem::Fault::kShort ? data.size() / 2 : data.size();
    const size_t at = static_cast<size_t>(pos_);
    // Writing past the end after a seek fills the gap with zeros: 4 bytes held and 2 written at
    // offset 10 make 12.
    if (at + n > data_->bytes.size()) data_->bytes.resize(at + n);
    if (n > 0) std::memcpy(data_->bytes.data() + at, data.data(), n);
    pos_ += static_cast<int64_t>(n);
    if (n < data.size() || fault == MemoryFileSystem::Fault::kShort)
      return Status::fileError(kShortWrite, "");
    return Status();
  }
  // The bytes from `pos` on: the held ones, zeros past them (a sparse file's holes), and
  // the extents placed over those.
  void fill(int64_t pos, std::span<uint8_t> out) const {
    const int64_t held = static_cast<int64_t>(data_->bytes.size());
    const int64_t end = pos + static_cast<int64_t>(out.size());
    // A start past the held bytes clamps to 0, so the whole buffer is zeroed. With 10 held, 4
    // bytes from offset 8 are 2 held ones and 2 zeros.
    const int64_t fromHeld = std::clamp<int64_t>(held - pos, 0, static_cast<int64_t>(out.size()));
    if (fromHeld > 0)
      std::memcpy(out.data(), data_->bytes.data() + pos, static_cast<size_t>(fromHeld));
    std::memset(out.data() + fromHeld, 0, out.size() - static_cast<size_t>(fromHeld));
    // Only the overlap is copied: for 4 bytes placed at 100 and a read of 8 from 102, the last two
    // go to the start of the buffer. Where extents overlap, the one with the higher offset wins,
    // as the map runs in offset order.
    for (const auto& [offset, bytes] : data_->extents) {
      const int64_t from = std::max(offset, pos);
      const int64_t to = std::min(offset + static_cast<int64_t>(bytes.size()), end);
      if (from < to) {
        std::memcpy(out.data() + (from - pos), bytes.data() + (from - offset),
                    static_cast<size_t>(to - from));
      }
    }
  }
  Status sync() override {
    if (fs_.record("sync") != MemoryFileSystem::Fault::kNone) return fs_.faultStatus();
    return Status();
  }
  Status close() override {
    if (fs_.record("close") != MemoryFileSystem::Fault::kNone) return fs_.faultStatus();
    return Status();
  }
  Result<bool> cloneTo(File& target) override {
    const MemoryFileSystem::Fault fault = fs_.record("clone");
    // A refusal is the answer false, not an error, so the caller can tell it from a failed clone.
    // Other fault codes, and a shortened clone, return an error status.
    if (fault == MemoryFileSystem::Fault::kFail && io::cloneRefused(fs_.faultCode_)) return false;
    if (fault != MemoryFileSystem::Fault::kNone) return fs_.faultStatus();
    auto* out = dynamic_cast<MemoryFile*>(&target);
    // The contents are copied into the target's existing object, so its name and its other open
    // handles see them, while later writes to either file stay apart.
    if (!fs_.cloning_ || out == nullptr || !data_->extents.empty()) return false;
    *out->data_ = *data_;
    return true;
  }

 private:
  // A reference, so the file system must outlive its open handles and must not be moved while they
  // are in use.
  MemoryFileSystem& fs_;
  std::shared_ptr<MemoryFileSystem::Contents> data_;
  int64_t pos_ = 0;
};

std::string MemoryFileSystem::key(const std::string& name) {
  return std::filesystem::path(name).lexically_normal().string();
}

MemoryFileSystem::Fault MemoryFileSystem::record(std::string entry) {
  // One lock covers the log and the count, so an entry's place and its operation number agree when
  // several threads read. Numbers start at 1, so a fault number of 0 matches nothing.
  std::lock_guard<std::mutex> lock(*mutex_);
  log_.push_back(std::move(entry));
  if (++operations_ != faultAt_) return Fault::kNone;
  return faultShort_ ? Fault::kShort : Fault::kFail;
}

// Reads and writes report a shortened transfer themselves; EIO here serves the operations that
// have no bytes to halve.
Status MemoryFileSystem::faultStatus() const {
  return Status::fileError(faultShort_ ? EIO : faultCode_, "");
}

void MemoryFileSystem::failOperation(int64_t n, int code) {
  faultAt_ = n;
  faultCode_ = code;
  faultShort_ = false;
}

void MemoryFileSystem::shortenOperation(int64_t n) {
  faultAt_ = n;
  faultShort_ = true;
}

Result<std::unique_ptr<File>> MemoryFileSystem::openExisting(const std::string& name) {
  if (record("open " + name) != Fault::kNone) return faultStatus();
  auto it = files_.find(key(name));
  if (it == files_.end()) return Status::fileError(ENOENT, "");
  if (it->second.readOnly) return Status::fileError(EACCES, "");
  return std::unique_ptr<File>(new MemoryFile(*this, it->second.data));
}

Result<std::unique_ptr<File>> MemoryFileSystem::create(const std::string& name) {
  if (record("create " + name) != Fault::kNone) return faultStatus();
  // This adds the entry when the name is new. A new entry is not read-only, so a refusal below
  // leaves no empty entry behind.
  Entry& e = files_[key(name)];
  if (e.readOnly) return Status::fileError(EACCES, "");
  if (e.data) {
    // Clearing in place, not replacing the object, lets handles already open on the file see it
    // truncated.
    e.data->bytes.clear();
    e.data->apparentSize = 0;
  } else {
    e.data = std::make_shared<Contents>();
  }
  return std::unique_ptr<File>(new MemoryFile(*this, e.data));
}

Result<FileSystem::Temporary> MemoryFileSystem::createTemporary(const std::string& finalName) {
  // The name is chosen before the operation is recorded because the log entry contains it; a fault
  // then returns before any entry is made.
  const std::string name =
      io::inMemoryTemporaryName(finalName, [this](const std::string& n) { return exists(n); });
  if (record("createTemporary " + name) != Fault::kNone) return faultStatus();
  auto it = files_.find(key(finalName));
  if (it != files_.end() && it->second.readOnly) return Status::fileError(EACCES, "");
  Entry& e = files_[key(name)];
  e.data = std::make_shared<Contents>();
  return Temporary{name, std::unique_ptr<File>(new MemoryFile(*this, e.data))};
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  if (record("rename " + from + " " + to) != Fault::kNone) return faultStatus();
  auto it = files_.find(key(from));
  if (it == files_.end()) return Status::fileError(ENOENT, "");
  Entry moved = it->second;
  // The old entry goes before the new one is set, so renaming a file to its own name keeps it. A
  // file already at the target is replaced, and the read-only mark moves with the source.
  files_.erase(it);
  files_[key(to)] = moved;
  return Status();
}

Status MemoryFileSystem::remove(const std::string& name) {
  if (record("remove " + name) != Fault::kNone) return faultStatus();
  if (files_.erase(key(name)) == 0) return Status::fileError(ENOENT, "");
  return Status();
}

bool MemoryFileSystem::sameFile(const std::string& a, const std::string& b) {
  return key(a) == key(b) && exists(a);
}

// Direct access for the test: it is neither logged nor counted, so setting files up does not shift
// the number of the operation to fail.
void MemoryFileSystem::put(const std::string& name, std::vector<uint8_t> bytes) {
  putSparse(name, std::move(bytes), 0);
}

void MemoryFileSystem::putSparse(const std::string& name, std::vector<uint8_t> bytes,
                                 int64_t apparentSize) {
  // New contents replace the old ones, so handles opened earlier keep the former bytes. A
  // read-only mark on the name stays.
  files_[key(name)].data = std::make_shared<Contents>(Contents{std::move(bytes), apparentSize, {}});
}

void MemoryFileSystem::putExtent(const std::string& name, int64_t offset,
                                 std::vector<uint8_t> bytes) {
  files_.at(key(name)).data->extents[offset] = std::move(bytes);
}

bool MemoryFileSystem::exists(const std::string& name) const { return files_.count(key(name)) > 0; }

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : files_) out.push_back(name);
  return out;
}

const std::vector<uint8_t>& MemoryFileSystem::bytes(const std::string& name) const {
  // The reference is to the live bytes, so later writes show in it. A missing name makes at()
  // throw.
  return files_.at(key(name)).data->bytes;
}

std::vector<uint8_t>& MemoryFileSystem::mutableBytes(const std::string& name) {
  return files_.at(key(name)).data->bytes;
}

void MemoryFileSystem::setReadOnly(const std::string& name, bool readOnly) {
  files_.at(key(name)).readOnly = readOnly;
}

}  // namespace testkit
