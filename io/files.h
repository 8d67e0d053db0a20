// The file service the program reaches the disk through, as DOS offered it: open an
// existing file (for reading: the program never writes one), create a file, size query,
// seek, read and write of exact byte counts, close; and what replacing a file safely
// needs on top: a temporary file beside the final one, flush to disk, rename and
// remove. Every operation returns a Status carrying the operating system's error code
// (errno on this host; a missing file is 2), or kShortRead / kShortWrite when fewer
// bytes than asked were transferred.
//
// PosixFileSystem is the real disk; the tests' in-memory file system lives in testkit/.
// ForwardingFileSystem is the base of a decorator of either.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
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
  // Reads exactly buffer.size() bytes at `offset`, leaving the position where it is;
  // fewer is kShortRead. Several threads may call it at once where concurrentReads()
  // says so. A file type that cannot fails with ENOTSUP (the default).
  virtual Status readAt(int64_t offset, std::span<uint8_t> buffer);
  // True when readAt may be called from several threads at once (false by default).
  virtual bool concurrentReads() const { return false; }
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

  // Makes `target`, a file just created and still empty, a copy of this whole file that
  // shares its blocks with it until either is written (a clone), where the file system
  // can. True when it did; false when the file system cannot clone here (cloneRefused:
  // this type of file never can, by default), with `target` still empty; a failure
  // otherwise. Neither position moves.
  virtual Result<bool> cloneTo(File& target);
};

// The error codes by which a file system says that it cannot clone these files (no
// support, two file systems, ranges or file types it does not clone): no failure, the
// bytes are to be copied instead.
bool cloneRefused(int code);

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing regular file for reading, positioned at offset 0. A directory is
  // EISDIR, any other file that is not a regular one (a FIFO, a device) kNotRegularFile.
  virtual Result<std::unique_ptr<File>> openExisting(const std::string& name) = 0;
  // Creates `name`, or empties the existing file of that name; positioned at 0.
  virtual Result<std::unique_ptr<File>> create(const std::string& name) = 0;
  // True when both names denote one existing file (after resolving the paths).
  virtual bool sameFile(const std::string& a, const std::string& b) = 0;

  struct Temporary {
    std::string name;
    std::unique_ptr<File> file;
    // `name` is no name in the directory (a descriptor's path), which means nothing to
    // a user; messages then name the file the temporary is for.
    bool unnamed = false;
  };
  // Creates a new, empty file in the directory of `finalName` that no other file or
  // user shares, to be renamed to `finalName` once whole. `name` is what opens it again
  // (openExisting), renames it (rename) and removes it (remove) until then. Fails, as
  // creating `finalName` itself would, with the permission code when `finalName` exists
  // and may not be written.
  virtual Result<Temporary> createTemporary(const std::string& finalName) = 0;
  // Gives file `from` the name `to`, replacing a file of that name in one step.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  virtual Status remove(const std::string& name) = 0;
};

// "<finalName>.~fb<n>" with the first n from 1 for which `taken` is false: the
// temporary's name in a file system held in memory, where no other process can take it.
std::string inMemoryTemporaryName(const std::string& finalName,
                                  const std::function<bool(const std::string&)>& taken);

// Forwards every call to the file system it wraps, so that a decorator overrides only
// what it changes (the window host's reporting of written files, for one). `base`
// must outlive it.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& base) : base_(base) {}

  Result<std::unique_ptr<File>> openExisting(const std::string& name) override {
    return base_.openExisting(name);
  }
  Result<std::unique_ptr<File>> create(const std::string& name) override {
    return base_.create(name);
  }
  bool sameFile(const std::string& a, const std::string& b) override {
    return base_.sameFile(a, b);
  }
  Result<Temporary> createTemporary(const std::string& finalName) override {
    return base_.createTemporary(finalName);
  }
  Status rename(const std::string& from, const std::string& to) override {
    return base_.rename(from, to);
  }
  Status remove(const std::string& name) override { return base_.remove(name); }

 protected:
  FileSystem& base() { return base_; }

 private:
  FileSystem& base_;
};

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  // Removes the temporaries still held (closes their descriptors).
  ~PosixFileSystem() override;

  Result<std::unique_ptr<File>> openExisting(const std::string& name) override;
  Result<std::unique_ptr<File>> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  // Where the file system allows it (O_TMPFILE), the temporary has no name in the
  // directory at all until rename links it in, so that even a process killed outright
  // leaves nothing behind; its `name` is then "/proc/self/fd/N", a descriptor held
  // here until rename or remove. Elsewhere it is createNamedTemporary's.
  Result<Temporary> createTemporary(const std::string& finalName) override;
  // A temporary with a name of its own in the directory of `finalName`: the final name's
  // last component, cut so that the whole stays within the directory's longest name,
  // followed by ".~fb", the process id and a number (never a name a user owns). It is
  // known to the interrupt-signal handler (io/signals.h) until it is renamed or removed,
  // so that a signal never leaves it behind.
  static Result<Temporary> createNamedTemporary(const std::string& finalName);
  // Also flushes the directory, so that the new name survives a crash. An unnamed
  // temporary is linked in under `to` when no file has that name, else under a short
  // temporary name that is then renamed over `to`.
  // The file that `to` named is held open across the rename and let go of afterwards,
  // on a thread of its own where the host has threads: freeing its blocks (slow for a
  // large file, above all where the file system discards freed blocks at once) is then
  // not part of the rename. It goes at the latest with this object or the process.
  Status rename(const std::string& from, const std::string& to) override;
  Status remove(const std::string& name) override;

 private:
  Status replace(const std::string& from, const std::string& to, bool unnamed);
  void letGoOf(int replaced);
  std::map<std::string, int> unnamed_;  // unnamed temporaries: name -> descriptor
  std::thread releaser_;                // closing the last replaced file, if any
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
