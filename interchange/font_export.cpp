#include "interchange/font_export.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "interchange/bdf.h"
#include "interchange/png_chart.h"

namespace interchange {

namespace {

io::Status writeText(io::FileSystem& files, const std::string& name, const std::string& text) {
  auto file = files.create(name);
  if (!file.ok()) return file.status().at("export: create " + name);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  FB_RETURN_IF_ERROR((*file)->write(std::span<const uint8_t>(bytes, text.size())),
                     "export: write " + name);
  FB_RETURN_IF_ERROR((*file)->close(), "export: close " + name);
  return io::Status();
}

io::Status writePicture(const std::string& name, const ChartImage& image,
                        const ChartColours& colours) {
  const std::string error = writeChartPng(name, image, colours);
  if (!error.empty()) return io::Status::refused("export: " + name + ": " + error);
  return io::Status();
}

const fontstore::Glyph* findGlyph(const fontstore::Font& font, uint16_t code) {
  for (int i = 0; i < font.glyphCount; ++i) {
    if (font.glyphs[static_cast<size_t>(i)].code == code)
      return &font.glyphs[static_cast<size_t>(i)];
  }
  return nullptr;
}

}  // namespace

std::string exportFileName(ExportFormat format, int font, std::optional<uint16_t> glyph) {
  const std::string stem = "font" + std::to_string(font);
  if (format == ExportFormat::kBdf) return stem + ".bdf";
  if (!glyph) return stem + ".png";
  return stem + "-" + fontstore::codeText(*glyph).substr(2) + ".png";
}

io::Status exportFonts(io::FileSystem& files, const fontstore::FontTable& fonts,
                       const ExportRequest& request,
                       const std::function<void(const std::string& path)>& written) {
  std::error_code ec;
  std::filesystem::create_directories(request.outDir, ec);
  if (ec) return io::Status::fileError(ec.value(), "export: create directory " + request.outDir);
  const std::filesystem::path dir(request.outDir);

  int count = 0;
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    if (request.font && *request.font != f) continue;
    const fontstore::Font& font = fonts[static_cast<size_t>(f)];
    const fontstore::Glyph* glyph = nullptr;
    if (request.format == ExportFormat::kPng && request.glyph) {
      glyph = findGlyph(font, *request.glyph);
      if (!glyph) continue;
    }
    const std::string name = (dir / exportFileName(request.format, f, request.glyph)).string();
    io::Status s;
    if (request.format == ExportFormat::kBdf) {
      auto text = writeBdf(font, f, request.source);
      s = text.ok() ? writeText(files, name, *text) : text.status();
    } else {
      s = writePicture(
          name, glyph ? drawGlyphChart(*glyph, request.scale) : drawFontChart(font, request.scale),
          request.colours);
    }
    if (!s.ok()) return s;
    written(name);
    ++count;
  }
  if (count == 0) {
    return io::Status::refused(
        std::string("No font") + (request.font ? " of those asked for" : "") + " has a glyph " +
        fontstore::codeText(request.glyph.value_or(0)) + "; nothing written");
  }
  return io::Status();
}

}  // namespace interchange
