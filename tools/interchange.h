// The companion tool's interchange subcommands: `export` (BDF files or PNG charts),
// `import` (a BDF file as one font), `glyph` (add, remove or recode a glyph) and `diff`
// (compare the stores of two files). Each returns the tool's exit status and prints what
// it wrote; failures are reported on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "io/files.h"

namespace tools {

// A character code as the user gives it: decimal ("65") or hexadecimal ("0x41").
std::optional<uint16_t> parseCode(const std::string& text);

struct ExportOptions {
  std::string target;
  std::string format;             // "bdf" or "png"
  std::string outDir;             // created when missing
  std::optional<int> font;        // only this font; all four otherwise
  int scale = 4;                  // png: pixels per glyph pixel
  std::optional<uint16_t> glyph;  // png: only the glyph of this code
};
// BDF: font0.bdf .. font3.bdf. PNG: font0.png .. font3.png, or with a glyph code
// font<N>-<code in hex>.png for each font that has it (refused when none has).
int runExport(io::FileSystem& files, const ExportOptions& options);

struct ImportOptions {
  std::string target;
  int font = 0;
  std::string bdfFile;
  std::string out;  // the rebuilt file's name; derivedName(target, "new") when empty
  bool fit = false;
};
int runImport(io::FileSystem& files, const ImportOptions& options);

struct GlyphOptions {
  std::string target;
  int font = 0;
  std::string action;  // "add", "remove" or "recode"
  uint16_t code = 0;
  uint16_t newCode = 0;  // recode
  int width = 0;         // add
  int height = 0;        // add
  std::string out;
};
int runGlyph(io::FileSystem& files, const GlyphOptions& options);

// 0 when the stores are the same, 1 when they differ, 2 when a file cannot be read.
int runDiff(io::FileSystem& files, const std::string& a, const std::string& b);

}  // namespace tools
