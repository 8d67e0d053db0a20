/*
 * Carries one temporary file from creation through flush and close to the rename, with live_
 * telling whether it must still be removed. The caller writes between begin and finish, and calls
 * commit last. A failed finish or commit, or destruction before commit, goes through abandon.
 */
#include "io/replacing_file.h"

#include <utility>

namespace io {

Result<ReplacingFile> ReplacingFile::begin(FileSystem& files, const std::string& finalName) {
  FB_ASSIGN_OR_RETURN(FileSystem::Temporary temporary, files.createTemporary(finalName),
                      "create temporary file for " + finalName);
  return ReplacingFile(files, finalName, std::move(temporary));
}

// shownName_ reads the members, as the name parameters are already moved from; finalName_ and
// temporaryName_ must therefore stay declared before it.
ReplacingFile::ReplacingFile(FileSystem& files, std::string finalName,
                             FileSystem::Temporary temporary)
    : files_(&files),
      finalName_(std::move(finalName)),
      temporaryName_(std::move(temporary.name)),
      shownName_(temporary.unnamed ? "the temporary file for " + finalName_ : temporaryName_),
      file_(std::move(temporary.file)) {}

// Clears the source's live_, so that its destructor does not remove the file now owned here.
ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : files_(other.files_),
      finalName_(std::move(other.finalName_)),
      temporaryName_(std::move(other.temporaryName_)),
      shownName_(std::move(other.shownName_)),
      file_(std::move(other.file_)),
      live_(std::exchange(other.live_, false)) {}

ReplacingFile::~ReplacingFile() { abandon(); }

Status ReplacingFile::finish() {
  Status s = file_->sync().at("flush " + shownName_);
  if (s.ok()) {
    s = file_->close().at("close " + shownName_);
    // Dropped even when close failed, so that abandon does not close it again.
    file_.reset();
  }
  if (!s.ok()) abandon();
  return s;
}

Status ReplacingFile::commit() {
  Status s =
      files_->rename(temporaryName_, finalName_).at("rename " + shownName_ + " to " + finalName_);
  if (!s.ok()) {
    abandon();
    return s;
  }
  live_ = false;
  return Status();
}

void ReplacingFile::abandon() {
  if (!live_) return;
  live_ = false;
  if (file_) {
    (void)file_->close();
    file_.reset();
  }
  (void)files_->remove(temporaryName_);
}

}  // namespace io
