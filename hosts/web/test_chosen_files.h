// For the page host's tests: the files chosen on a page, held by the test, with the
// reader PageFileSystem reads them through, which records each read and fails every
// read of a file marked unreadable (as a browser's read of a file changed since it was
// chosen fails).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <vector>

#include "hosts/web/page_file_system.h"

namespace hosts {

struct TestChosenFiles {
  struct Read {
    int chosen;
    int64_t from;
    int64_t length;
    bool operator==(const Read&) const = default;
  };

  // A file of `size` bytes whose byte i is `byteAt(i)`, as large as a test likes.
  int add(int64_t size, std::function<uint8_t(int64_t)> byteAt) {
    files.push_back({size, std::move(byteAt)});
    return static_cast<int>(files.size()) - 1;
  }
  int add(std::vector<uint8_t> bytes) {
    const auto size = static_cast<int64_t>(bytes.size());
    return add(size, [held = std::move(bytes)](int64_t i) { return held[static_cast<size_t>(i)]; });
  }

  PageFileSystem::ChosenReader reader() {
    return [this](int chosen, int64_t from, std::span<uint8_t> into) {
      reads.push_back({chosen, from, static_cast<int64_t>(into.size())});
      const File& f = files.at(static_cast<size_t>(chosen));
      if (unreadable.count(chosen) != 0 || from + static_cast<int64_t>(into.size()) > f.size)
        return false;
      for (size_t i = 0; i < into.size(); ++i) into[i] = f.byteAt(from + static_cast<int64_t>(i));
      return true;
    };
  }

  // The bytes of `parts`, the chosen files' stretches read here without counting.
  std::vector<uint8_t> bytesOf(const std::vector<FilePart>& parts) const {
    std::vector<uint8_t> out;
    for (const FilePart& p : parts) {
      if (p.chosen < 0) {
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
        continue;
      }
      const File& f = files.at(static_cast<size_t>(p.chosen));
      for (int64_t i = 0; i < p.length; ++i) out.push_back(f.byteAt(p.from + i));
    }
    return out;
  }

  struct File {
    int64_t size;
    std::function<uint8_t(int64_t)> byteAt;
  };
  std::vector<File> files;
  std::set<int> unreadable;
  std::vector<Read> reads;
};

}  // namespace hosts
