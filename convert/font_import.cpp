#include "convert/font_import.h"

#include <utility>

#include "convert/fit.h"
#include "edit/glyph_edit.h"
#include "fontfile/gzip.h"

namespace convert {

io::Result<std::vector<std::string>> importFont(std::string bytes, const std::string& fileName,
                                                const ImportRequest& request,
                                                fontstore::Font& font) {
  if (fontfile::isGzip(bytes)) {
    auto plain = fontfile::gunzip(bytes, fileName, static_cast<size_t>(kMaxFontFileBytes));
    if (!plain.ok()) return plain.status();
    bytes = std::move(*plain);
  }
  // What no signature marks is read as BDF, the one text format, whose reader then
  // says on which line the file stops being BDF.
  const fontfile::FormatEntry& format = fontfile::formatEntry(
      request.format ? *request.format
                     : fontfile::detectFontFormat(bytes).value_or(fontfile::FontFormat::kBdf));
  if (request.codes && !format.takesCodes) {
    const std::string name(format.name);
    return io::Status::refused(fileName + ": a choice of codes goes with PSF files; this one " +
                               "is read as " + name);
  }
  if ((request.face || request.sizePixels) && !format.takesFaces) {
    return io::Status::refused(fileName + ": a " + std::string(format.name) +
                               " file has no faces to choose from");
  }
  const fontfile::ReadOptions options{request.codes, request.face, request.sizePixels, request.fit};
  auto read = format.read(bytes, fileName, options);
  if (!read.ok()) return read.status();
  if (request.notes)
    request.notes->insert(request.notes->end(), read->notes.begin(), read->notes.end());
  fontfile::FittedGlyphs glyphs;
  if (read->fitted) {
    glyphs = std::move(*read->fitted);
  } else {
    auto fitted = fitGlyphs(read->font, fileName, FitOptions{request.fit, request.cropTop});
    if (!fitted.ok()) return fitted.status();
    glyphs = std::move(*fitted);
  }
  glyphs.changes.insert(glyphs.changes.begin(), read->changes.begin(), read->changes.end());
  edit::replaceGlyphs(font, glyphs.glyphs);
  return std::move(glyphs.changes);
}

}  // namespace convert
