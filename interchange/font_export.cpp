/*
 * Writes fonts of a table to a directory as BDF, PSF, sheet or chart files, one file for each font
 * selected. exportFonts works in passes: it lists the outputs with their names, checks that none
 * is the source file, and only then produces and writes them in turn. Refusals for a missing glyph
 * or a clashing name therefore come before any export file is written. A failure while writing
 * ends the run, but files already finished stay and have been reported through `written`.
 */
#include "interchange/font_export.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "interchange/bdf.h"
#include "interchange/png_chart.h"
#include "interchange/png_sheet.h"
#include "interchange/psf.h"
#include "interchange/replacing_write.h"

namespace interchange {

namespace {

// Searches in table order, so the first of several glyphs with the same code wins. The pointer
// leads into `font` and is valid only as long as its glyphs stay in place; null means that no
// glyph has the code.
const fontstore::Glyph* findGlyph(const fontstore::Font& font, uint16_t code) {
  for (int i = 0; i < font.glyphCount; ++i) {
    if (font.glyphs[static_cast<size_t>(i)].code == code)
      return &font.glyphs[static_cast<size_t>(i)];
  }
  return nullptr;
}

}  // namespace

// The glyph matters only for a chart: the other formats return before it is looked at. Font 3
// gives "font3.bdf" or "font3.png", and with a glyph its code is added after a dash, without the
// first two characters of codeText.
std::string exportFileName(ExportFormat format, int font, std::optional<uint16_t> glyph) {
  const std::string stem = "font" + std::to_string(font);
  if (format == ExportFormat::kBdf) return stem + ".bdf";
  if (format == ExportFormat::kPsf) return stem + ".psf";
  if (format == ExportFormat::kSheet) return stem + ".sheet.png";
  if (!glyph) return stem + ".png";
  return stem + "-" + fontstore::codeText(*glyph).substr(2) + ".png";
}

io::Status exportFonts(io::FileSystem& files, const fontstore::FontTable& fonts,
                       const ExportRequest& request,
                       const std::function<void(const std::string& path)>& written,
                       const std::function<void(const std::string& line)>& warned) {
  std::error_code ec;
  // A directory that already exists is no error here.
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
      glyph = findGlyph(fonts[static_cast<size_t>(f)], *request.glyph);
      // A font without the glyph is passed over, so asking for a glyph across all fonts exports
      // just those that have it.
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
    // The files are compared through the file system rather than by name, and for every output
    // before the first write, so a clash in a later one cannot leave earlier ones written.
    if (files.sameFile(out.name, request.source)) {
      return io::Status::refused("The export file's name " + out.name +
                                 " denotes the target file itself; nothing written");
    }
  }

  for (const Output& out : outputs) {
    const fontstore::Font& font = fonts[static_cast<size_t>(out.font)];
    io::Status s;
    if (request.format == ExportFormat::kBdf || request.format == ExportFormat::kPsf) {
      auto text = request.format == ExportFormat::kBdf ? writeBdf(font, out.font, request.source)
                                                       : writePsf(font, out.font, request.width);
      if (!text.ok()) return text.status();
      // `warned` may be empty, but `written` is called without a check and must hold a function.
      // The warning comes before the write, so it is given even if the write then fails.
      if (auto warning = repeatedCodeWarning(font, out.font); warning && warned) warned(*warning);
      // A view of the bytes held by `text`, which must outlive the write.
      const auto* bytes = reinterpret_cast<const uint8_t*>(text->data());
      s = writeReplacing(files, out.name, "export", std::span<const uint8_t>(bytes, text->size()));
    } else if (request.format == ExportFormat::kSheet) {
      s = writeReplacing(files, out.name, "export",
                         [&](io::File& file) { return writeSheetPng(file, font); });
    } else {
      const Chart chart = out.glyph ? Chart::ofGlyph(*out.glyph, request.scale)
                                    : Chart::ofFont(font, request.scale);
      s = writeReplacing(files, out.name, "export", [&](io::File& file) {
        return writeChartPng(file, chart, request.colours);
      });
    }
    if (!s.ok()) return s;
    written(out.name);
  }
  return io::Status();
}

}  // namespace interchange
