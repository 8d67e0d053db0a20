// Files held in memory for the studio's document: the opened file's bytes, shared and
// never written, and what a rebuild writes beside them. The document runs the codec's
// own reads and writes (openStore, blockBudget, writeRebuiltFile) on these, so that the
// page needs no file system of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/files.h"

namespace studio {

using Bytes = std::vector<uint8_t>;

class ByteFiles : public io::FileSystem {
 public:
  io::Result<std::unique_ptr<io::File>> openExisting(const std::string& name) override;
  io::Result<std::unique_ptr<io::File>> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  // Names "<finalName>.~fb<n>", the first n from 1 that no file has.
  io::Result<Temporary> createTemporary(const std::string& finalName) override;
  io::Status rename(const std::string& from, const std::string& to) override;
  io::Status remove(const std::string& name) override;

  // Makes `bytes` the file `name`; they are shared, not copied.
  void put(const std::string& name, std::shared_ptr<Bytes> bytes);
  // The bytes of `name`, null when there is no such file.
  std::shared_ptr<const Bytes> bytes(const std::string& name) const;
  // The bytes of `name`, no longer a file here (null when there is no such file): the
  // caller may take them over without a copy.
  std::shared_ptr<Bytes> take(const std::string& name);
  // Files created from now on start with room for `bytes` (a rebuilt file is as long as
  // its target), so that writing them never holds an old and a new buffer at once.
  void reserveEach(size_t bytes) { reserve_ = bytes; }

 private:
  std::map<std::string, std::shared_ptr<Bytes>> files_;
  size_t reserve_ = 0;
};

}  // namespace studio
