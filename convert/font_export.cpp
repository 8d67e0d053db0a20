#include "convert/font_export.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>

#include "fontfile/bdf.h"
#include "fontfile/font_format.h"
#include "io/output_guard.h"
#include "io/replacing_write.h"
#include "render/png_chart.h"

namespace convert {

namespace {

const fontfile::FormatEntry* fileFormat(ExportFormat format) {
  switch (format) {
    case ExportFormat::kBdf:
      return &fontfile::formatEntry(fontfile::FontFormat::kBdf);
    case ExportFormat::kPsf:
      return &fontfile::formatEntry(fontfile::FontFormat::kPsf);
    case ExportFormat::kSheet:
      return &fontfile::formatEntry(fontfile::FontFormat::kSheet);
    case ExportFormat::kPng:
      break;
  }
  return nullptr;  // a chart, which is a picture rather than a font file
}

}  // namespace

std::string exportFileName(ExportFormat format, int font, std::optional<uint16_t> glyph) {
  const std::string stem = "font" + std::to_string(font);
  if (const fontfile::FormatEntry* file = fileFormat(format))
    return stem + "." + std::string(file->extension);
  if (!glyph) return stem + ".png";
  return stem + "-" + fontstore::codeText(*glyph).substr(2) + ".png";
}

namespace {

// One file to write: a font's body (BDF, PSF, sheet) or its chart, made and checked
// before any file is written.
struct Output {
  int font;
  std::string name;
  fontfile::FileBody body{};             // what writes a font file
  std::optional<render::Chart> chart{};  // or a chart, drawn as it is written
  std::vector<std::string> warnings{};
};

// The files of the fonts asked for, named: a png of one glyph only for the fonts that
// have it.
io::Result<std::vector<Output>> nameOutputs(const fontstore::FontTable& fonts,
                                            const ExportRequest& request) {
  const std::filesystem::path dir(request.outDir);
  std::vector<Output> outputs;
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    if (request.font && *request.font != f) continue;
    if (request.format == ExportFormat::kPng && request.glyph &&
        !fontstore::findGlyph(fonts[static_cast<size_t>(f)], *request.glyph))
      continue;
    outputs.push_back({f, (dir / exportFileName(request.format, f, request.glyph)).string()});
  }
  if (outputs.empty()) {
    return io::Status::refused(
        std::string("No font") + (request.font ? " of those asked for" : "") + " has a glyph " +
        fontstore::codeText(request.glyph.value_or(0)) + "; nothing written");
  }
  return outputs;
}

// The warnings of font `fontIndex` written through `map`: the codes it lacks, which keep
// their value, and the first code point two codes are both written as.
std::vector<std::string> mapWarnings(const fontstore::Font& font, int fontIndex,
                                     const codemap::CodeMap& map) {
  std::vector<std::string> out;
  const std::string name = "font " + std::to_string(fontIndex);
  std::vector<std::pair<uint32_t, uint16_t>> written;  // code point, code
  std::string lacking;
  size_t lacked = 0;
  for (const fontstore::Glyph& g : fontstore::glyphsInUse(font)) {
    const std::optional<char32_t> point = map.toUnicode(g.code);
    written.emplace_back(point.value_or(g.code), g.code);
    if (point || ++lacked > 5) continue;
    lacking += (lacked > 1 ? ", " : "") + fontstore::codeText(g.code);
  }
  if (lacked > 0) {
    out.push_back(name + ": " + std::to_string(lacked) + (lacked == 1 ? " code" : " codes") +
                  " not in map " + map.name() + ", written as they are: " + lacking +
                  (lacked > 5 ? ", ..." : ""));
  }
  std::sort(written.begin(), written.end());
  for (size_t i = 1; i < written.size(); ++i) {
    if (written[i].first != written[i - 1].first) continue;
    out.push_back(name + ": codes " + fontstore::codeText(written[i - 1].second) + " and " +
                  fontstore::codeText(written[i].second) + " are both written as U+" +
                  fontstore::codeText(written[i].first).substr(2) +
                  "; the file is written, but importing it is refused");
    break;
  }
  return out;
}

// Makes `out`'s body or chart: a refusal when the format cannot hold the font or the
// chart is too large to write.
io::Status prepare(const fontstore::Font& font, const ExportRequest& request, Output& out) {
  const bool fontFile =
      request.format == ExportFormat::kBdf || request.format == ExportFormat::kPsf;
  if (request.map && !fontFile)
    return io::Status::refused("A code map goes with BDF and PSF files only");
  if (const fontfile::FormatEntry* format = fileFormat(request.format)) {
    fontfile::WriteOptions options{out.font, request.source, request.width, {}};
    if (const codemap::CodeMap* map = request.map) {
      options.pointOf = [map](uint16_t code) {
        return uint32_t{map->toUnicode(code).value_or(code)};
      };
      out.warnings = mapWarnings(font, out.font, *map);
    } else if (fontFile) {
      // A BDF or PSF file holds a code twice when the font does, which an import refuses.
      if (auto warning = fontfile::repeatedCodeWarning(font, out.font))
        out.warnings.push_back(*warning);
    }
    FB_ASSIGN_OR_RETURN(out.body, format->write(font, options), "");
    return io::Status();
  }
  const fontstore::Glyph* glyph =
      request.glyph ? fontstore::findGlyph(font, *request.glyph) : nullptr;
  out.chart = glyph ? render::Chart::ofGlyph(*glyph, request.scale)
                    : render::Chart::ofFont(font, request.scale);
  return render::checkChartSize(*out.chart);
}

}  // namespace

io::Status exportFonts(io::FileSystem& files, const fontstore::FontTable& fonts,
                       const ExportRequest& request,
                       const std::function<void(const std::string& path)>& written,
                       const std::function<void(const std::string& line)>& warned) {
  // Every file is named, checked and made before the directory is created and the
  // first file written, so that a refusal leaves the disk as it was.
  FB_ASSIGN_OR_RETURN(std::vector<Output> outputs, nameOutputs(fonts, request), "");
  for (const Output& out : outputs) {
    io::Status s = io::refuseSameFile(files, out.name, request.source, "The export file's name");
    if (!s.ok()) return s;
  }
  for (Output& out : outputs)
    FB_RETURN_IF_ERROR(prepare(fonts[static_cast<size_t>(out.font)], request, out), "");

  std::error_code ec;
  std::filesystem::create_directories(request.outDir, ec);
  if (ec) return io::Status::fileError(ec.value(), "export: create directory " + request.outDir);
  for (const Output& out : outputs) {
    if (warned) {
      for (const std::string& line : out.warnings) warned(line);
    }
    const fontfile::FileBody chart = [&](io::File& file) {
      return render::writeChartPng(file, *out.chart, request.colours);
    };
    io::Status s = io::writeReplacing(files, out.name, "export", out.chart ? chart : out.body);
    if (!s.ok()) return s;
    written(out.name);
  }
  return io::Status();
}

}  // namespace convert
