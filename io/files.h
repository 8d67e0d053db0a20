// The file service the program reaches the disk through, as DOS offered it: open an
// existing file (read and write access), create a file, size query, seek, read and
// write of exact byte counts, close; and what replacing a file safely needs on top:
// a temporary file beside the final one, flush to disk, rename and remove. Every
// operation returns a Status carrying the operating system's error code (errno on this
// host; a missing file is 2), or kShortRead / kShortWrite when fewer bytes than asked
// were transferred.
//
// PosixFileSystem is the real disk; the tests' in-memory file system lives in testkit/.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "io/status.h"

namespace io {

class File {
 public:
  virtual ~File() = default;
  virtual Result<int64_t> size() = 0;
  // Moves the position to `offset` bytes from the start.
  virtual Status seek(int64_t offset) = 0;
  // Reads exactly buffer.size() bytes; fewer is kShortRead.
  virtual Status read(std::span<uint8_t> buffer) = 0;
  // Writes exactly data.size() bytes; fewer is kShortWrite.
  virtual Status write(std::span<const uint8_t> data) = 0;
  // Flushes what was written through to the disk itself.
  virtual Status sync() = 0;
  virtual Status close() = 0;

  // Copies `count` bytes from this file's position to `target`'s position, through
  // `buffer` in pieces of at most buffer.size() bytes. Both positions advance by
  // `count`. A file type may override this with the OS's own copy call, as long as
  // the bytes written are the same.
  virtual Status copyTo(File& target, int64_t count, std::span<uint8_t> buffer);
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading and writing, positioned at offset 0.
  virtual Result<std::unique_ptr<File>> openExisting(const std::string& name) = 0;
  // Creates `name`, or empties the existing file of that name; positioned at 0.
  virtual Result<std::unique_ptr<File>> create(const std::string& name) = 0;
  // True when both names denote one existing file (after resolving the paths).
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;

  struct Temporary {
    std::string name;
    std::unique_ptr<File> file;
  };
  // Creates a new, empty file in the directory of `finalName`, named after it with a
  // suffix that no other file has (".~fb" and a unique number: never a name a user
  // owns). Fails, as creating `finalName` itself would, with the permission code when
  // `finalName` exists and may not be written.
  virtual Result<Temporary> createTemporary(const std::string& finalName) = 0;
  // Gives file `from` the name `to`, replacing a file of that name in one step.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  virtual Status remove(const std::string& name) = 0;
};

class PosixFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<File>> openExisting(const std::string& name) override;
  Result<std::unique_ptr<File>> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  // The temporary is known to the interrupt-signal handler (io/signals.h) until
  // it is renamed or removed, so that a signal never leaves it behind.
  Result<Temporary> createTemporary(const std::string& finalName) override;
  // Also flushes the directory, so that the new name survives a crash.
  Status rename(const std::string& from, const std::string& to) override;
  Status remove(const std::string& name) override;
};

// Runs `body(*file)` and then closes `file`, also when the body failed. Returns what the
// body returned, unless the body succeeded and the close failed: then the close's
// failure, with `closePlace` as its place. The first failure is the one reported.
// `body` returns a Status or a Result<T>.
template <class Body>
auto runAndClose(std::unique_ptr<File> file, const std::string& closePlace, Body&& body)
    -> decltype(body(*file)) {
  auto result = body(*file);
  Status closed = file->close();
  if (statusOf(result).ok() && !closed.ok()) return closed.at(closePlace);
  return result;
}

// Opens the existing file `name` and runs `body` on it as runAndClose does. A failed
// open is returned with `openPlace` as its place.
template <class Body>
auto withExistingFile(FileSystem& files, const std::string& name, const std::string& openPlace,
                      const std::string& closePlace, Body&& body)
    -> decltype(body(std::declval<File&>())) {
  auto opened = files.openExisting(name);
  if (!opened.ok()) return opened.status().at(openPlace);
  return runAndClose(std::move(*opened), closePlace, std::forward<Body>(body));
}

}  // namespace io
