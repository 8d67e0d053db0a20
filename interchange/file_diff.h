// What `fontblock-tool diff` prints for two files: each is loaded as a target file or,
// when no font block signature is found in it, as a dump file (interchange/store_diff.h),
// and the stores are compared.
#pragma once

#include <string>

#include "io/files.h"
#include "io/status.h"

namespace interchange {

struct FileDiff {
  bool equal = true;
  // "A: <a>[ (dump file)]\nB: <b>[ (dump file)]\n" and then the stores' diff report.
  std::string text;
};

// Compares the stores of files `a` and `b`. Fails with the status of the first file that
// cannot be read as either kind.
io::Result<FileDiff> diffFiles(io::FileSystem& files, const std::string& a, const std::string& b);

}  // namespace interchange
