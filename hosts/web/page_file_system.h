// The page's files: the program's disk when it runs in a browser, held in the page's
// memory. The page puts the target and the dump file the user chooses here, the program
// reads and writes them through io::FileSystem, and the page host offers every file
// the program wrote as a download (takeWritten).
//
// One flat folder: names are taken as they are, with no directories. The contents are
// kept in pieces of kPieceBytes, so that a file of hundreds of megabytes grows without
// being moved and the page copies it in and out a piece at a time. Failures carry
// Linux's error codes, as the native build reports them (a missing file is 2); when
// memory runs out a write is short (kShortWrite), as on a full disk.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/files.h"

namespace hosts {

class PageFileSystem : public io::FileSystem {
 public:
  static constexpr int64_t kPieceBytes = int64_t{1} << 20;

  io::Result<std::unique_ptr<io::File>> openExisting(const std::string& name) override;
  io::Result<std::unique_ptr<io::File>> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  // Names "<finalName>.~fb<n>" with the first n from 1 that no file has.
  io::Result<Temporary> createTemporary(const std::string& finalName) override;
  io::Status rename(const std::string& from, const std::string& to) override;
  io::Status remove(const std::string& name) override;

  // Makes `name` a file of `size` zero bytes, replacing any file of that name, for the
  // page to fill through piece(). Not counted as written. Returns false, leaving the
  // files as they were, when the memory cannot be had.
  bool allocate(const std::string& name, int64_t size);
  // The bytes of `name`, in pieces of kPieceBytes (the last one shorter); nothing when
  // there is no such file.
  std::vector<std::span<uint8_t>> pieces(const std::string& name);
  bool exists(const std::string& name) const { return files_.count(name) != 0; }
  // The size of `name`; requires that it exists.
  int64_t size(const std::string& name) const;

  // The names of the files written (created, written to or renamed into) since the last
  // call, in name order, that exist now.
  std::vector<std::string> takeWritten();
  // The names opened for reading that did not exist, since the last call, in the order
  // they were asked for.
  std::vector<std::string> takeMissing();

  // The bytes of one file, shared by the folder and the file's open handles.
  struct Contents;

 private:
  std::map<std::string, std::shared_ptr<Contents>> files_;
  std::vector<std::string> missing_;
};

}  // namespace hosts
