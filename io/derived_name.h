// Names of the files that sit beside the target file.
#pragma once

#include <string>

namespace io {

// `targetName` up to and including its first "." (wherever it stands, a directory part
// included), followed by `extension`; a name without "." gives the extension alone.
// "FONTS.DAT" -> "FONTS.ppm", "C:\V1.0\FONTS.DAT" -> "C:\V1.ppm", "FONTS" -> "ppm".
inline std::string derivedName(const std::string& targetName, const std::string& extension) {
  size_t dot = targetName.find('.');
  if (dot == std::string::npos) return extension;
  return targetName.substr(0, dot + 1) + extension;
}

}  // namespace io
