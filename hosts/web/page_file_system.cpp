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
constexpr int kIoError = 5;     // EIO
constexpr int kBadFile = 9;     // EBADF
constexpr int kInvalid = 22;    // EINVAL

Status fileError(int code) { return Status::fileError(code, ""); }

// A stretch of a file: bytes held here, or a stretch of a chosen file.
struct Extent {
  int64_t start = 0;  // where it lies in the file
  int64_t length = 0;
  int chosen = -1;   // the chosen file, or -1: `bytes` (length of them)
  int64_t from = 0;  // where it starts in the chosen file
  std::vector<uint8_t> bytes;
};

}  // namespace

// The extents lie in file order, each at least one byte long, without gaps.
struct PageFileSystem::Contents {
  std::vector<Extent> extents;
  int64_t size = 0;
  bool written = false;

  // The extent that holds byte `pos`. Requires: pos < size.
  size_t find(int64_t pos) const {
    auto it = std::upper_bound(extents.begin(), extents.end(), pos,
                               [](int64_t p, const Extent& e) { return p < e.start; });
    return static_cast<size_t>(it - extents.begin()) - 1;
  }

  // Appends `data` to held bytes at the end, filling the last piece first. Returns
  // false when the memory ran out, with the file as long as what was appended.
  bool appendHeld(std::span<const uint8_t> data) {
    size_t done = 0;
    try {
      while (done < data.size()) {
        if (extents.empty() || extents.back().chosen >= 0 || extents.back().length >= kPieceBytes)
          extents.push_back(Extent{size, 0, -1, 0, {}});
        Extent& e = extents.back();
        const auto count = static_cast<size_t>(
            std::min<int64_t>(kPieceBytes - e.length, static_cast<int64_t>(data.size() - done)));
        e.bytes.insert(e.bytes.end(), data.begin() + static_cast<ptrdiff_t>(done),
                       data.begin() + static_cast<ptrdiff_t>(done + count));
        e.length += static_cast<int64_t>(count);
        size += static_cast<int64_t>(count);
        done += count;
      }
      return true;
    } catch (const std::bad_alloc&) {
      if (!extents.empty() && extents.back().length == 0) extents.pop_back();
      return false;
    }
  }

  // Makes `pos` the start of an extent. Requires: 0 < pos < size.
  void splitAt(int64_t pos) {
    const size_t i = find(pos);
    Extent& e = extents[i];
    if (e.start == pos) return;
    const int64_t cut = pos - e.start;
    Extent tail{pos, e.length - cut, e.chosen, e.chosen >= 0 ? e.from + cut : 0, {}};
    if (e.chosen < 0) {
      tail.bytes.assign(e.bytes.begin() + static_cast<ptrdiff_t>(cut), e.bytes.end());
      e.bytes.resize(static_cast<size_t>(cut));
    }
    e.length = cut;
    extents.insert(extents.begin() + static_cast<ptrdiff_t>(i) + 1, std::move(tail));
  }

  // Puts `pieces`, `n` bytes in all, at `pos` (at most size), over what was there.
  void overwrite(int64_t pos, std::vector<Extent> pieces, int64_t n) {
    const int64_t end = pos + n;
    if (pos > 0 && pos < size) splitAt(pos);
    if (end < size) splitAt(end);
    auto startsBefore = [](const Extent& e, int64_t p) { return e.start < p; };
    auto first = std::lower_bound(extents.begin(), extents.end(), pos, startsBefore);
    auto last = std::lower_bound(first, extents.end(), end, startsBefore);
    first = extents.erase(first, last);
    extents.insert(first, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    size = std::max(size, end);
    int64_t start = 0;
    for (Extent& e : extents) {
      e.start = start;
      start += e.length;
    }
  }

  // Copies of the extents that cover `n` bytes from `pos`, cut to them. Requires: they
  // lie in the file.
  std::vector<Extent> stretch(int64_t pos, int64_t n) const {
    std::vector<Extent> out;
    for (size_t i = n > 0 ? find(pos) : extents.size(); i < extents.size(); ++i) {
      const Extent& e = extents[i];
      const int64_t from = std::max(pos, e.start) - e.start;
      const int64_t count = std::min(pos + n, e.start + e.length) - e.start - from;
      if (count <= 0) break;
      Extent piece{0, count, e.chosen, e.chosen >= 0 ? e.from + from : 0, {}};
      if (e.chosen < 0) {
        const auto first = e.bytes.begin() + static_cast<ptrdiff_t>(from);
        piece.bytes.assign(first, first + static_cast<ptrdiff_t>(count));
      }
      out.push_back(std::move(piece));
    }
    return out;
  }
};

namespace {

using Contents = PageFileSystem::Contents;
using Reader = std::shared_ptr<const PageFileSystem::ChosenReader>;

// The reads of chosen files through one open file. The browser reads a few large
// slices much faster than many small ones, so a run of reads that each start where the
// last one ended (the signature search's, the tail scan's) is read ahead in slices that
// double, up to kMostAhead. What is read ahead lives as long as the open file: a file
// opened anew reads the chosen file again, and so finds out if it changed.
class ReadAhead {
 public:
  static constexpr int64_t kMostAhead = int64_t{16} << 20;

  // Fills `into` from chosen file `chosen` at `from`, reading ahead no further than
  // `limit`. Requires: from + into.size() <= limit.
  bool read(const PageFileSystem::ChosenReader& reader, int chosen, int64_t from,
            std::span<uint8_t> into, int64_t limit) {
    const auto n = static_cast<int64_t>(into.size());
    const bool held = chosen == chosen_ && from >= from_ &&
                      from + n <= from_ + static_cast<int64_t>(bytes_.size());
    if (!held) {
      const bool sequential = chosen == chosen_ && from == next_;
      span_ = sequential ? std::min(std::max(2 * span_, n), kMostAhead) : n;
      chosen_ = chosen;
      from_ = from;
      bytes_.clear();
      const int64_t ask = std::min(std::max(span_, n), limit - from);
      if (ask <= n) {
        next_ = from + n;
        return reader(chosen, from, into);
      }
      bytes_.resize(static_cast<size_t>(ask));
      if (!reader(chosen, from, bytes_)) {
        bytes_.clear();
        chosen_ = -1;
        return false;
      }
    }
    std::memcpy(into.data(), bytes_.data() + (from - from_), into.size());
    next_ = from + n;
    return true;
  }

 private:
  int chosen_ = -1;
  int64_t from_ = 0;  // where bytes_ start in it
  std::vector<uint8_t> bytes_;
  int64_t next_ = -1;  // where the last read ended
  int64_t span_ = 0;   // the last slice asked for
};

class PageFile : public io::File {
 public:
  PageFile(std::shared_ptr<Contents> data, Reader reader)
      : data_(std::move(data)), reader_(std::move(reader)) {}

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

  Status read(std::span<uint8_t> buffer) override;
  Status write(std::span<const uint8_t> data) override;
  // Into another file of the folder, the stretches of chosen files stay stretches.
  Status copyTo(io::File& target, int64_t count, std::span<uint8_t> buffer) override;

  Status sync() override { return data_ ? Status() : fileError(kBadFile); }

  Status close() override {
    if (!data_) return fileError(kBadFile);
    data_.reset();
    return Status();
  }

 private:
  // Puts `pieces`, `n` bytes in all, at the position, which moves past them; the gap
  // from the end, if the position lies beyond it, becomes zeros.
  Status place(std::vector<Extent> pieces, int64_t n);

  std::shared_ptr<Contents> data_;
  Reader reader_;
  ReadAhead ahead_;
  int64_t pos_ = 0;
};

Status PageFile::read(std::span<uint8_t> buffer) {
  if (!data_) return fileError(kBadFile);
  const int64_t n = std::clamp<int64_t>(data_->size - pos_, 0, static_cast<int64_t>(buffer.size()));
  int64_t done = 0;
  for (size_t i = n > 0 ? data_->find(pos_) : 0; done < n; ++i) {
    const Extent& e = data_->extents[i];
    const int64_t offset = pos_ - e.start;
    const int64_t count = std::min(n - done, e.length - offset);
    const std::span<uint8_t> into =
        buffer.subspan(static_cast<size_t>(done), static_cast<size_t>(count));
    if (e.chosen < 0) {
      std::memcpy(into.data(), e.bytes.data() + offset, into.size());
    } else if (!*reader_ ||
               !ahead_.read(*reader_, e.chosen, e.from + offset, into, e.from + e.length)) {
      return fileError(kIoError);
    }
    done += count;
    pos_ += count;
  }
  if (n < static_cast<int64_t>(buffer.size())) return fileError(io::kShortRead);
  return Status();
}

Status PageFile::write(std::span<const uint8_t> data) {
  if (!data_) return fileError(kBadFile);
  if (data.empty()) return Status();
  Contents& c = *data_;
  c.written = true;
  const auto n = static_cast<int64_t>(data.size());
  if (pos_ >= c.size) {
    if (pos_ > c.size && !c.appendHeld(std::vector<uint8_t>(static_cast<size_t>(pos_ - c.size))))
      return fileError(io::kShortWrite);
    if (!c.appendHeld(data)) return fileError(io::kShortWrite);
    pos_ += n;
    return Status();
  }
  Extent& e = c.extents[c.find(pos_)];
  if (e.chosen < 0 && pos_ + n <= e.start + e.length) {
    std::memcpy(e.bytes.data() + (pos_ - e.start), data.data(), data.size());
    pos_ += n;
    return Status();
  }
  try {
    return place({Extent{0, n, -1, 0, {data.begin(), data.end()}}}, n);
  } catch (const std::bad_alloc&) {
    return fileError(io::kShortWrite);
  }
}

Status PageFile::place(std::vector<Extent> pieces, int64_t n) {
  Contents& c = *data_;
  c.written = true;
  if (pos_ > c.size && !c.appendHeld(std::vector<uint8_t>(static_cast<size_t>(pos_ - c.size))))
    return fileError(io::kShortWrite);
  c.overwrite(pos_, std::move(pieces), n);
  pos_ += n;
  return Status();
}

Status PageFile::copyTo(io::File& target, int64_t count, std::span<uint8_t> buffer) {
  auto* out = dynamic_cast<PageFile*>(&target);
  if (out == nullptr || !data_ || !out->data_ || out->data_ == data_ || count <= 0)
    return File::copyTo(target, count, buffer);
  const int64_t n = std::clamp<int64_t>(data_->size - pos_, 0, count);
  try {
    FB_RETURN_IF_ERROR(out->place(data_->stretch(pos_, n), n), "");
  } catch (const std::bad_alloc&) {
    return fileError(io::kShortWrite);
  }
  pos_ += n;
  if (n < count) return fileError(io::kShortRead);
  return Status();
}

}  // namespace

PageFileSystem::PageFileSystem(ChosenReader reader)
    : reader_(std::make_shared<const ChosenReader>(std::move(reader))) {}

Result<std::unique_ptr<io::File>> PageFileSystem::openExisting(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    missing_.push_back(name);
    return fileError(kNoSuchFile);
  }
  return std::unique_ptr<io::File>(new PageFile(it->second, reader_));
}

Result<std::unique_ptr<io::File>> PageFileSystem::create(const std::string& name) {
  if (name.empty()) return fileError(kNoSuchFile);
  auto contents = std::make_shared<Contents>();
  contents->written = true;
  // Open handles of the file it replaces keep the old bytes, as an emptied file's would
  // not; the program never holds one across a create.
  files_[name] = contents;
  return std::unique_ptr<io::File>(new PageFile(std::move(contents), reader_));
}

bool PageFileSystem::sameFile(const std::string& a, const std::string& b) {
  auto ia = files_.find(a);
  auto ib = files_.find(b);
  return ia != files_.end() && ib != files_.end() && ia->second == ib->second;
}

Result<io::FileSystem::Temporary> PageFileSystem::createTemporary(const std::string& finalName) {
  if (finalName.empty()) return fileError(kNoSuchFile);
  std::string name =
      io::inMemoryTemporaryName(finalName, [this](const std::string& n) { return exists(n); });
  auto file = create(name);
  if (!file.ok()) return file.status();
  return Temporary{std::move(name), std::move(*file)};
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

void PageFileSystem::choose(const std::string& name, int chosen, int64_t size) {
  auto contents = std::make_shared<Contents>();
  if (size > 0) contents->extents.push_back(Extent{0, size, chosen, 0, {}});
  contents->size = std::max<int64_t>(size, 0);
  files_[name] = std::move(contents);
}

std::vector<FilePart> PageFileSystem::parts(const std::string& name) const {
  std::vector<FilePart> out;
  auto it = files_.find(name);
  if (it == files_.end()) return out;
  for (const Extent& e : it->second->extents) {
    if (e.chosen < 0) {
      out.push_back(FilePart{e.bytes, -1, 0, e.length});
    } else {
      out.push_back(FilePart{{}, e.chosen, e.from, e.length});
    }
  }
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
