// Writing a file so that it replaces the old one only when it is whole: the bytes go to
// a temporary file beside the final one (FileSystem::createTemporary; on the disk an
// unnamed one where the file system allows), which is flushed to disk, closed and then
// renamed over the final name in one step. Until then the previous file of that name
// is untouched; a failure removes the temporary file. The rebuild and the dump file
// write through it.
#pragma once

#include <memory>
#include <string>

#include "io/files.h"
#include "io/status.h"

namespace io {

class ReplacingFile {
 public:
  // Creates the temporary file for `finalName`. The failure's place names `finalName`.
  static Result<ReplacingFile> begin(FileSystem& files, const std::string& finalName);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  // Abandons the temporary file unless it was committed.
  ~ReplacingFile();

  // The open temporary file. Requires: finish() not called yet.
  File& file() { return *file_; }
  const std::string& temporaryName() const { return temporaryName_; }
  // The temporary file as messages name it: its name, or "the temporary file for
  // FINAL" where its name is a descriptor's path.
  const std::string& shownName() const { return shownName_; }
  const std::string& finalName() const { return finalName_; }

  // Flushes the temporary file to disk and closes it. It may be read back by
  // temporaryName() before and after. On failure the temporary file is removed.
  Status finish();
  // Renames the finished temporary file over the final name. On failure it is removed.
  Status commit();
  // Closes (ignoring the outcome) and removes the temporary file; nothing is left of
  // it. Does nothing once committed or abandoned.
  void abandon();

 private:
  ReplacingFile(FileSystem& files, std::string finalName, FileSystem::Temporary temporary);
  FileSystem* files_;
  std::string finalName_;
  std::string temporaryName_;
  std::string shownName_;
  std::unique_ptr<File> file_;
  bool live_ = true;  // the temporary file exists and is ours to remove
};

}  // namespace io
