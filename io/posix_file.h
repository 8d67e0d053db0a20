// The disk file behind PosixFileSystem: one file descriptor, with the reads and writes
// of exact byte counts that io::File promises. Used only inside io/ (files.cpp opens
// existing files, posix_temporaries.cpp creates the replacing writer's temporaries).
#pragma once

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
  // piece reaches the next boundary), which copies and flushes faster.
  Status copyTo(File& target, int64_t count, std::span<uint8_t> buffer) override;
  // FICLONE, on Linux.
  Result<bool> cloneTo(File& target) override;

 private:
  // Counts `bytes` written; after every few tens of MiB starts the device write of what
  // is waiting, so that the final flush (sync) has little left to do.
  void wrote(int64_t bytes);
  int fd_;
  int64_t unstarted_ = 0;  // bytes written since the device write was last started
};

}  // namespace io
