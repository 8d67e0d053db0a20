// The page's files: the program's disk when it runs in a browser. The target and the
// dump file the user chooses stay in the browser as the page's File objects: the folder
// knows each one's number and size (choose) and reads the stretches of it that the
// program asks for, when it asks, through the page's reader. The program reads and
// writes through io::FileSystem, and the page host offers every file the program wrote
// as a download (takeWritten), made of its parts (parts): the bytes the program wrote,
// held here, and the stretches it copied from a chosen file (the rebuild's copy of the
// target outside the block), which stay stretches of that file and are never read. So a
// chosen file of any size costs the page no memory, and a rebuild copies nothing large.
//
// One flat folder: names are taken as they are, with no directories. Bytes written are
// kept in pieces of at most kPieceBytes, so that a file of hundreds of megabytes grows
// without being moved. Failures carry Linux's error codes, as the native build reports
// them (a missing file is 2); a chosen file that the browser no longer reads (changed or
// removed since it was chosen) fails with EIO (5); when memory runs out a write is
// short (kShortWrite), as on a full disk.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "io/files.h"

namespace hosts {

// One stretch of a file's bytes, in file order: bytes held by the folder, or `length`
// bytes of chosen file `chosen` from its offset `from`.
struct FilePart {
  std::span<const uint8_t> bytes;  // the held bytes; empty for a chosen file's stretch
  int chosen = -1;                 // the chosen file's number, or -1 for held bytes
  int64_t from = 0;
  int64_t length = 0;
};

class PageFileSystem : public io::FileSystem {
 public:
  static constexpr int64_t kPieceBytes = int64_t{1} << 20;

  // Fills `into` with the bytes of chosen file `chosen` from offset `from`; false when
  // they cannot be read. Called while the program runs, for its reads only.
  using ChosenReader = std::function<bool(int chosen, int64_t from, std::span<uint8_t> into)>;

  // Without a reader every read of a chosen file fails.
  explicit PageFileSystem(ChosenReader reader = {});

  io::Result<std::unique_ptr<io::File>> openExisting(const std::string& name) override;
  io::Result<std::unique_ptr<io::File>> create(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;
  // Names "<finalName>.~fb<n>" with the first n from 1 that no file has.
  io::Result<Temporary> createTemporary(const std::string& finalName) override;
  io::Status rename(const std::string& from, const std::string& to) override;
  io::Status remove(const std::string& name) override;

  // Makes `name` the `size` bytes of chosen file `chosen`, replacing any file of that
  // name. Not counted as written.
  void choose(const std::string& name, int chosen, int64_t size);
  // The parts of `name` in file order (none for an empty file or no such file). Held
  // bytes stay valid until the file is next written, renamed over or removed.
  std::vector<FilePart> parts(const std::string& name) const;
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
  std::shared_ptr<const ChosenReader> reader_;  // shared with the open files
  std::map<std::string, std::shared_ptr<Contents>> files_;
  std::vector<std::string> missing_;
};

}  // namespace hosts
