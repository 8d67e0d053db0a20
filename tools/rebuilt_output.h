// Writing the rebuilt file after the tool changed the store (`import`, `glyph`): by
// default to derivedName(target, "new") as the editor's F2 does, or, with --out, to a
// name of the user's choosing. The rebuild itself is codec::writeRebuiltFile, with its
// refusals; --out reaches it through RenamingFileSystem, which shows the rebuild the
// target and the output under stand-in names.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "io/files.h"
#include "io/status.h"
#include "interchange/target_session.h"

namespace tools {

// A FileSystem that forwards every operation to `base`, with each name found in
// `names` replaced by the name it maps to (and the other names as they are).
class RenamingFileSystem : public io::FileSystem {
 public:
  RenamingFileSystem(io::FileSystem& base, std::map<std::string, std::string> names)
      : base_(base), names_(std::move(names)) {}

  io::Result<std::unique_ptr<io::File>> openExisting(const std::string& name) override {
    return base_.openExisting(map(name));
  }
  io::Result<std::unique_ptr<io::File>> create(const std::string& name) override {
    return base_.create(map(name));
  }
  bool sameFile(const std::string& a, const std::string& b) override {
    return base_.sameFile(map(a), map(b));
  }
  io::Result<Temporary> createTemporary(const std::string& finalName) override {
    return base_.createTemporary(map(finalName));
  }
  io::Status rename(const std::string& from, const std::string& to) override {
    return base_.rename(map(from), map(to));
  }
  io::Status remove(const std::string& name) override { return base_.remove(map(name)); }

  const std::string& map(const std::string& name) const {
    auto it = names_.find(name);
    return it == names_.end() ? name : it->second;
  }
  // `status` with every stand-in name in its text replaced by the real one.
  io::Status realNames(const io::Status& status) const;

 private:
  io::FileSystem& base_;
  std::map<std::string, std::string> names_;
};

// Rebuilds `target` (loaded as `loaded`, its store changed) into `out`, or into
// derivedName(target, "new") when `out` is empty. Returns the name written. Refuses what
// the rebuild refuses, among them an output that denotes the target file.
io::Result<std::string> writeRebuiltTo(io::FileSystem& files, const std::string& target,
                                             interchange::LoadedTarget& loaded, const std::string& out);

}  // namespace tools
