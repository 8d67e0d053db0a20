// Gzip-compressed bytes for tests of the readers that take compressed files.
#pragma once

#include <string>

namespace testkit {

// `text` as a gzip file would hold it (one member, best compression).
std::string gzipped(const std::string& text);

}  // namespace testkit
