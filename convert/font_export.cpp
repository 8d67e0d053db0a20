#include "convert/font_export.h"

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

io::Status exportFonts(io::FileSystem& files, const fontstore::FontTable& fonts,
                       const ExportRequest& request,
                       const std::function<void(const std::string& path)>& written,
                       const std::function<void(const std::string& line)>& warned) {
  std::error_code ec;
  std::filesystem::create_directories(request.outDir, ec);
  if (ec) return io::Status::fileError(ec.value(), "export: create directory " + request.outDir);
  const std::filesystem::path dir(request.outDir);

  // Every file is named and checked before the first is written.
  struct Output {
    int font;
    const fontstore::Glyph* glyph;  // png: the one glyph asked for
    std::string name;
  };
  std::vector<Output> outputs;
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    if (request.font && *request.font != f) continue;
    const fontstore::Glyph* glyph = nullptr;
    if (request.format == ExportFormat::kPng && request.glyph) {
      glyph = fontstore::findGlyph(fonts[static_cast<size_t>(f)], *request.glyph);
      if (!glyph) continue;
    }
    outputs.push_back(
        {f, glyph, (dir / exportFileName(request.format, f, request.glyph)).string()});
  }
  if (outputs.empty()) {
    return io::Status::refused(
        std::string("No font") + (request.font ? " of those asked for" : "") + " has a glyph " +
        fontstore::codeText(request.glyph.value_or(0)) + "; nothing written");
  }
  for (const Output& out : outputs) {
    io::Status s = io::refuseSameFile(files, out.name, request.source, "The export file's name");
    if (!s.ok()) return s;
  }

  for (const Output& out : outputs) {
    const fontstore::Font& font = fonts[static_cast<size_t>(out.font)];
    io::Status s;
    if (const fontfile::FormatEntry* format = fileFormat(request.format)) {
      auto body =
          format->write(font, fontfile::WriteOptions{out.font, request.source, request.width});
      if (!body.ok()) return body.status();
      // A BDF or PSF file holds a code twice when the font does, which an import refuses.
      if (request.format != ExportFormat::kSheet) {
        if (auto warning = fontfile::repeatedCodeWarning(font, out.font); warning && warned)
          warned(*warning);
      }
      s = io::writeReplacing(files, out.name, "export", *body);
    } else {
      const render::Chart chart = out.glyph ? render::Chart::ofGlyph(*out.glyph, request.scale)
                                            : render::Chart::ofFont(font, request.scale);
      s = io::writeReplacing(files, out.name, "export", [&](io::File& file) {
        return render::writeChartPng(file, chart, request.colours);
      });
    }
    if (!s.ok()) return s;
    written(out.name);
  }
  return io::Status();
}

}  // namespace convert
