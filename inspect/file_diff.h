// What `fontblock-tool diff` prints for two files: each is loaded as a target file or,
// when no font block signature is found in it, as a dump file (inspect/store_diff.h),
// and the stores are compared.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "inspect/store_diff.h"
#include "io/files.h"
#include "io/status.h"

namespace inspect {

struct FileDiff {
  bool equal = true;
  // "A: <a>[ (dump file)]\nB: <b>[ (dump file)]\n" and then the stores' diff report.
  std::string text;
  // The same facts: {"a": {"path", "dump"}, "b": {...}, "equal", "fonts": [{"font",
  // "name": {"a", "b"}, "same", "glyphCount" (A's), "added": [GLYPH], "removed": [GLYPH],
  // "changed": [{"code", "a": GLYPH, "b": GLYPH, "pixelsChanged", "picture": [ROW]}],
  // "reordered"}], "trailerDiffers"}, a GLYPH being {"code", "width", "height",
  // "heightCode"} and a ROW a line of the text's picture. Names as storeJson gives them.
  nlohmann::ordered_json json;
};

// Compares the stores of files `a` and `b`. Fails with the status of the first file that
// cannot be read as either kind.
io::Result<FileDiff> diffFiles(io::FileSystem& files, const std::string& a, const std::string& b);

}  // namespace inspect
