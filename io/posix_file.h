// The disk file behind PosixFileSystem: one file descriptor, with the reads and writes
// of exact byte counts that io::File promises. Used only inside io/ (files.cpp opens
// existing files, posix_temporaries.cpp creates the replacing writer's temporaries).
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <span>

#include "io/files.h"
#include "io/status.h"

namespace io {

// The failed call's errno, with no place: the caller knows what the file is for and
// names the place (Status::at), so a report reads "File error 2 at loadDump: open FONTS.ppm".
inline Status errnoStatus() { return Status::fileError(errno, ""); }

class PosixFile : public File {
 public:
  // Takes ownership of `fd`.
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override;

  Result<int64_t> size() override;
  Status seek(int64_t offset) override;
  Status read(std::span<uint8_t> buffer) override;
  Status readAt(int64_t offset, std::span<uint8_t> buffer) override;
  bool concurrentReads() const override { return true; }
  Status write(std::span<const uint8_t> data) override;
  Status sync() override;
  Status close() override;
  // Between two disk files the kernel copies without the bytes passing through us, in
  // pieces that start on 64 KiB boundaries where the two positions allow it (the first
  // piece reaches the next boundary), which copies and flushes faster. A long copy
  // between positions that allow it writes its 4 KiB-aligned middle with O_DIRECT where
  // the output's file system takes it.
  Status copyTo(File& target, int64_t count, std::span<uint8_t> buffer) override;
  // FICLONE, on Linux.
  Result<bool> cloneTo(File& target) override;

 private:
  // copy_file_range from here on, the buffer copy where the kernel cannot.
  Status kernelCopy(PosixFile& out, int64_t count, std::span<uint8_t> buffer);
  // Copies the longest whole number of 4 KiB pieces of the `count` bytes from here to
  // `out` (both positions on a 4 KiB boundary) past the page cache, and returns how many
  // bytes it copied; both positions move on by that. 0 where the output refuses O_DIRECT.
  Result<int64_t> copyDirect(PosixFile& out, int64_t count);
  // Reads buffer.size() bytes at `from` and writes them to `out` at `to` with O_DIRECT
  // set. True when it wrote them all; otherwise `failed` is the failure, or ok where the
  // buffered copy is to take this piece over.
  bool copyPieceDirect(PosixFile& out, off_t from, off_t to, std::span<uint8_t> buffer,
                       Status& failed);
  // Counts `bytes` written; after every few tens of MiB starts the device write of what
  // is waiting, so that the final flush (sync) has little left to do.
  void wrote(int64_t bytes);
  int fd_;
  int64_t unstarted_ = 0;  // bytes written since the device write was last started
};

}  // namespace io
