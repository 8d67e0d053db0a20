// `fontblock-tool export`.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "display/colours.h"
#include "interchange/bdf.h"
#include "tools/interchange.h"
#include "interchange/png_chart.h"
#include "interchange/target_session.h"

namespace tools {

using namespace interchange;  // NOLINT(google-build-using-namespace)

namespace {

// Prints the failure and returns its exit status, so that runExport can end with it directly.
int fail(const io::Status& s) {
  std::cerr << "fontblock-tool: " << s.report() << "\n";
  return exitStatusFor(s);
}

io::Status writeText(io::FileSystem& files, const std::string& name,
                           const std::string& text) {
  auto file = files.create(name);
  if (!file.ok()) return file.status().at("export: create " + name);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  FB_RETURN_IF_ERROR((*file)->write(std::span<const uint8_t>(bytes, text.size())),
                     "export: write " + name);
  // The close is checked like the write, so an error that shows only then fails the export before
  // the name is printed.
  FB_RETURN_IF_ERROR((*file)->close(), "export: close " + name);
  return io::Status();
}

// The PNG writer returns an error text, empty on success, which is turned into a Status here so
// that both formats share one check.
io::Status writePicture(const std::string& name, const ChartImage& image) {
  const std::string error =
      writeChartPng(name, image, {display::kBackgroundDac, display::kInkDac, display::kTextDac});
  if (!error.empty()) return io::Status::refused("export: " + name + ": " + error);
  return io::Status();
}

}  // namespace

int runExport(io::FileSystem& files, const ExportOptions& options) {
  auto t = openTarget(files, options.target);
  if (!t.ok()) return fail(t.status());
  std::error_code ec;
  // Done after the target has opened, so an unreadable target leaves no new directory. With ec
  // passed, a failure is returned instead of thrown, and a directory that already exists is no
  // error.
  std::filesystem::create_directories(options.outDir, ec);
  if (ec)
    return fail(
        io::Status::fileError(ec.value(), "export: create directory " + options.outDir));
  const std::filesystem::path dir(options.outDir);

  std::vector<int> fonts;
  for (int f = 0; f < fontstore::kFontCount; ++f) {
    if (!options.font || *options.font == f) fonts.push_back(f);
  }
  int written = 0;
  for (int f : fonts) {
    const fontstore::Font& font = t->fonts[f];
    std::string name;
    io::Status s;
    // BDF takes the whole font and does not look at the glyph option; any other format is drawn as
    // a PNG.
    if (options.format == "bdf") {
      name = (dir / ("font" + std::to_string(f) + ".bdf")).string();
      auto text = writeBdf(font, f, options.target);
      s = text.ok() ? writeText(files, name, *text) : text.status();
    } else if (!options.glyph) {
      name = (dir / ("font" + std::to_string(f) + ".png")).string();
      s = writePicture(name, drawFontChart(font, options.scale));
    } else {
      const fontstore::Glyph* glyph = nullptr;
      // The search stops at the first match, so if a code occurs twice the earlier glyph is drawn.
      for (int i = 0; i < font.glyphCount && !glyph; ++i) {
        if (font.glyphs[static_cast<size_t>(i)].code == *options.glyph)
          glyph = &font.glyphs[static_cast<size_t>(i)];
      }
      // A font without the glyph is skipped quietly; it becomes a failure only if no chosen font
      // has it.
      if (!glyph) continue;
      char code[8];
      // Code 0x41 in font 0 gives font0-0041.png.
      std::snprintf(code, sizeof code, "%04X", *options.glyph);
      name = (dir / ("font" + std::to_string(f) + "-" + code + ".png")).string();
      s = writePicture(name, drawGlyphChart(*glyph, options.scale));
    }
    // The first failure ends the run; files written before it stay and have already been printed.
    if (!s.ok()) return fail(s);
    std::cout << name << "\n";
    ++written;
  }
  if (written == 0) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", options.glyph.value_or(0));
    return fail(io::Status::refused(std::string("No font") +
                                          (options.font ? " of those asked for" : "") +
                                          " has a glyph " + code + "; nothing written"));
  }
  return 0;
}

}  // namespace tools
