// Files held in memory for tests: what was done to them is logged, and any one
// operation can be made to fail or to transfer only half its bytes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "io/files.h"

namespace testkit {

using io::File;
using io::FileSystem;
using io::Result;
using io::Status;

// Files held in memory, by name. Names are compared after lexical normalisation
// ("a/./b" is "a/b"), which is all the path resolution a test needs.
class MemoryFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<File>> openExisting(const std::string& name) override;
  Result<std::unique_ptr<File>> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  // Names "<finalName>.~fb<n>", n counting up from 1 past any name already present.
  Result<Temporary> createTemporary(const std::string& finalName) override;
  Status rename(const std::string& from, const std::string& to) override;
  // Counts as an operation (it can be made to fail); a missing file is code 2.
  Status remove(const std::string& name) override;

  void put(const std::string& name, std::vector<uint8_t> bytes);
  // A file whose size query reports `apparentSize` (at least bytes.size()) while only
  // `bytes` are held; reads past them up to that size give 0 bytes. Stands in for a
  // huge target without allocating it.
  void putSparse(const std::string& name, std::vector<uint8_t> bytes, int64_t apparentSize);
  // Places `bytes` at `offset` of the file `name` (made with putSparse), past the bytes it
  // holds from the start: reads there give them instead of zeros. For files that are only
  // read: writes do not see them.
  void putExtent(const std::string& name, int64_t offset, std::vector<uint8_t> bytes);
  bool exists(const std::string& name) const;
  // Every file's name, in order.
  std::vector<std::string> names() const;
  // The current bytes of `name`; requires that it exists.
  const std::vector<uint8_t>& bytes(const std::string& name) const;
  std::vector<uint8_t>& mutableBytes(const std::string& name);
  // Makes openExisting, create and createTemporary of `name` fail with the permission
  // code, as a file the user has no permission for does.
  void setReadOnly(const std::string& name, bool readOnly);

  // What was done, for tests: one entry per operation, such as "read 60000".
  const std::vector<std::string>& log() const { return log_; }
  void clearLog() { log_.clear(); }

  // Whether File::cloneTo clones, as a file system with shared blocks does (the clone
  // holds the same bytes and is then written apart from its source), or is refused, as
  // where a file system cannot (the default). A file with extents (putExtent) is never
  // cloned.
  void setCloning(bool cloning) { cloning_ = cloning; }
  // Whether files tell that readAt may be called from several threads at once (their
  // concurrentReads), as disk files do; by default they do not, so that a search
  // reads them from one thread, in an order the log and the fault numbers can follow.
  // Each readAt is one operation, logged as "readAt OFFSET SIZE".
  void setConcurrentReads(bool concurrent) { concurrentReads_ = concurrent; }

  // Fault injection. Operations are open, create, createTemporary, rename, remove, size,
  // seek, read, write, sync, close and clone, counted from 1 over the file system's life.
  // A clone made to fail with a code that io::cloneRefused counts is refused, not failed.
  int64_t operationCount() const { return operations_; }
  // Operation number `n` fails with `code`, doing nothing.
  void failOperation(int64_t n, int code);
  // Operation number `n` transfers only half its bytes (rounded down) and fails with
  // kShortRead or kShortWrite; an operation other than a read or write fails with EIO.
  void shortenOperation(int64_t n);
  void clearFault() { faultAt_ = 0; }

 private:
  friend class MemoryFile;
  struct Contents {
    std::vector<uint8_t> bytes;
    int64_t apparentSize = 0;
    std::map<int64_t, std::vector<uint8_t>> extents;  // by offset, past `bytes`
  };
  struct Entry {
    std::shared_ptr<Contents> data;
    bool readOnly = false;
  };
  enum class Fault { kNone, kFail, kShort };
  // Logs and counts one operation; tells whether it is the one to fail, and how.
  Fault record(std::string entry);
  Status faultStatus() const;
  static std::string key(const std::string& name);
  std::map<std::string, Entry> files_;
  std::vector<std::string> log_;
  int64_t operations_ = 0;
  int64_t faultAt_ = 0;
  int faultCode_ = 0;
  bool faultShort_ = false;
  bool cloning_ = false;
  bool concurrentReads_ = false;
  // Held by record(), which concurrent readAt calls share; on the heap, so that the file
  // system can still be moved.
  std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();
};

}  // namespace testkit
