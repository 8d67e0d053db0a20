// `fontblock-tool diff`.
#include <iostream>

#include "tools/interchange.h"
#include "interchange/store_diff.h"

namespace tools {

using namespace interchange;  // NOLINT(google-build-using-namespace)

// Both files are loaded before either is checked, so when both fail only A's status is printed.
// Past the loop both stores hold values, which the dereferences in diffStores and the headings
// rely on.
int runDiff(io::FileSystem& files, const std::string& a, const std::string& b) {
  auto storeA = loadStore(files, a);
  auto storeB = loadStore(files, b);
  for (const auto* store : {&storeA, &storeB}) {
    if (!store->ok()) {
      std::cerr << "fontblock-tool: " << store->status().report() << "\n";
      return 2;
    }
  }
  const StoreDiff diff = diffStores(*storeA, *storeB);
  std::cout << "A: " << a << (storeA->isDump ? " (dump file)" : "") << "\nB: " << b
            << (storeB->isDump ? " (dump file)" : "") << "\n"
            << diff.report;
  return diff.equal ? 0 : 1;
}

}  // namespace tools
