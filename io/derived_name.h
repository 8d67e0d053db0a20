// Names of the files that sit beside the target file: the rebuilt file and the dump.
// The shell and the tool derive them here and pass them to the writers.
#pragma once

#include <string>

namespace io {

// The name of a file beside `targetName` with the extension `extension`. Only the
// target's last component counts (after the last '/' or '\\'; trailing separators are
// dropped first): it is cut after its first "." and `extension` follows, or, when it
// holds no such ".", "." and `extension` are appended. Leading dots belong to the name
// (a hidden file keeps its own name), so the "." that counts is the first one after a
// character other than ".".
//   "FONTS.DAT" -> "FONTS.new"        "../game/FONTS.DAT" -> "../game/FONTS.new"
//   "C:\V1.0\FONTS.DAT" -> "C:\V1.0\FONTS.new"     "FONTS" -> "FONTS.new"
//   ".fonts" -> ".fonts.new"          ".fonts.dat" -> ".fonts.new"
// The result is in the target's directory and never the bare extension. Names that can
// only denote a directory ("", "/", "..") get "." and the extension appended too; the
// program refuses such a target before it writes anything.
inline std::string derivedName(const std::string& targetName, const std::string& extension) {
  auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  std::string name = targetName;
  while (name.size() > 1 && isSeparator(name.back())) name.pop_back();
  size_t component = name.size();
  while (component > 0 && !isSeparator(name[component - 1])) --component;
  size_t dot = name.find_first_not_of('.', component);
  if (dot != std::string::npos) dot = name.find('.', dot);
  if (dot == std::string::npos) return name + "." + extension;
  return name.substr(0, dot + 1) + extension;
}

}  // namespace io
