#include "interchange/file_diff.h"

#include "interchange/store_diff.h"

namespace interchange {

namespace {

std::string heading(const char* label, const std::string& name, const LoadedStore& store) {
  return std::string(label) + ": " + name + (store.isDump ? " (dump file)" : "") + "\n";
}

}  // namespace

io::Result<FileDiff> diffFiles(io::FileSystem& files, const std::string& a, const std::string& b) {
  auto storeA = loadStore(files, a);
  if (!storeA.ok()) return storeA.status();
  auto storeB = loadStore(files, b);
  if (!storeB.ok()) return storeB.status();
  const StoreDiff diff = diffStores(*storeA, *storeB);
  return FileDiff{diff.equal, heading("A", a, *storeA) + heading("B", b, *storeB) + diff.report};
}

}  // namespace interchange
