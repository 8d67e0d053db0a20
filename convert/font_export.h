// Writing fonts of a store as files for `fontblock-tool export`: one BDF file, PSF file,
// PNG chart or PNG sheet (png_sheet.h) per font, or a chart of a single glyph for each
// font that has it, into a directory. The files are named here, so that every caller
// writes the same names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "codemap/code_map.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"
#include "render/png_chart.h"

namespace convert {

enum class ExportFormat { kBdf, kPng, kPsf, kSheet };

struct ExportRequest {
  ExportFormat format = ExportFormat::kBdf;
  std::string outDir;              // created when missing, once every file is made
  std::optional<int> font;         // only this font (0..3); all four otherwise
  int scale = 4;                   // png: pixels per glyph pixel
  std::optional<uint16_t> glyph;   // png: only the glyph of this code
  std::string source;              // the target's name: the BDF files' comment names it
  render::ChartColours colours{};  // png: the colours of the chart's palette indices
  std::optional<int> width{};      // psf: every glyph cropped or padded to this width
  // bdf, psf: each glyph's code written as the code point this map gives it (ENCODING and
  // the glyph's name, the Unicode table); a code the map lacks is written as it is.
  const codemap::CodeMap* map = nullptr;
};

// The name of font `font`'s file in the output directory: "font<N>.bdf", "font<N>.psf",
// "font<N>.png", "font<N>.sheet.png", or with a glyph code (png) "font<N>-<code as 4 hex
// digits, upper case>.png".
std::string exportFileName(ExportFormat format, int font, std::optional<uint16_t> glyph);

// Writes the files of the fonts asked for into request.outDir, in font order, calling
// `written` with each file's path once it is complete. A font without the glyph asked
// for is passed over; when no font has it, the result is a refusal. Every file is named
// and made first: a file name that denotes the target (request.source) itself, through
// a link or not, a font BDF or PSF cannot hold and a chart too large to write
// (render::checkChartSize) are refused before request.outDir is created (with its
// parents, when missing) and before any file is written. Each file replaces a previous
// one of its name only once it is whole (io/replacing_write.h). Stops at the first file
// that cannot be written; the files written before it stay. `warned`, when given, is
// called before a file is written with each of its warnings, one line each: a BDF or PSF
// file written for a font that has a code twice (or, with a map, two codes written as one
// code point), which an import refuses; the codes a map lacks, written as they are.
// A map with a chart or a sheet is refused.
io::Status exportFonts(io::FileSystem& files, const fontstore::FontTable& fonts,
                       const ExportRequest& request,
                       const std::function<void(const std::string& path)>& written,
                       const std::function<void(const std::string& line)>& warned = {});

}  // namespace convert
