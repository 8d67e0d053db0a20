#include "interchange/font_import.h"

#include <array>
#include <utility>

#include "image/png_read.h"
#include "interchange/bdf.h"
#include "interchange/bdf_import.h"
#include "interchange/fnt.h"
#include "interchange/glyph_edit.h"
#include "interchange/gzip.h"
#include "interchange/pcf.h"
#include "interchange/png_sheet.h"

namespace interchange {

namespace {

struct FormatEntry {
  FontFormat format;
  std::string_view name;
};

constexpr std::array kFormats{
    FormatEntry{FontFormat::kBdf, "bdf"},     FormatEntry{FontFormat::kPsf, "psf"},
    FormatEntry{FontFormat::kSheet, "sheet"}, FormatEntry{FontFormat::kPcf, "pcf"},
    FormatEntry{FontFormat::kFon, "fon"},     FormatEntry{FontFormat::kFnt, "fnt"},
};

}  // namespace

std::string_view formatName(FontFormat format) {
  for (const auto& f : kFormats)
    if (f.format == format) return f.name;
  return "?";
}

std::optional<FontFormat> formatNamed(std::string_view name) {
  for (const auto& f : kFormats)
    if (f.name == name) return f.format;
  return std::nullopt;
}

std::optional<FontFormat> detectFontFormat(std::string_view bytes) {
  if (isPsf(bytes)) return FontFormat::kPsf;
  // The PNG files read as fonts are the sheets of export --format sheet.
  if (image::isPng(bytes)) return FontFormat::kSheet;
  if (isPcf(bytes)) return FontFormat::kPcf;
  if (isMzExecutable(bytes)) return FontFormat::kFon;
  if (isFnt(bytes)) return FontFormat::kFnt;
  // BDF may begin with blank lines or a byte order mark before STARTFONT; look a little in.
  if (bytes.substr(0, 64).find("STARTFONT") != std::string_view::npos) return FontFormat::kBdf;
  return std::nullopt;
}

io::Result<std::vector<std::string>> importFont(std::string bytes, const std::string& fileName,
                                                const ImportRequest& request,
                                                fontstore::Font& font) {
  if (isGzip(bytes)) {
    auto plain = gunzip(bytes, fileName);
    if (!plain.ok()) return plain.status();
    bytes = std::move(*plain);
  }
  // What no signature marks is read as BDF, the one text format, whose reader then
  // says on which line the file stops being BDF.
  const FontFormat format =
      request.format ? *request.format : detectFontFormat(bytes).value_or(FontFormat::kBdf);
  if (request.codes && format != FontFormat::kPsf) {
    return io::Status::refused(fileName + ": --codes goes with PSF files; this one is read as " +
                               std::string(formatName(format)));
  }
  if ((request.face || request.sizePixels) && format != FontFormat::kFon &&
      format != FontFormat::kFnt) {
    return io::Status::refused(fileName + ": a " + std::string(formatName(format)) +
                               " file has no faces to choose with --face or --size");
  }
  ImportedGlyphs glyphs;
  switch (format) {
    case FontFormat::kBdf: {
      auto bdf = parseBdf(bytes, fileName);
      if (!bdf.ok()) return bdf.status();
      auto fitted = importBdfGlyphs(*bdf, fileName, BdfFitOptions{request.fit, request.cropTop});
      if (!fitted.ok()) return fitted.status();
      glyphs = std::move(*fitted);
      break;
    }
    case FontFormat::kPsf: {
      auto psf = readPsf(bytes, fileName, request.codes);
      if (!psf.ok()) return psf.status();
      auto fitted =
          importBdfGlyphs(psf->font, fileName, BdfFitOptions{request.fit, request.cropTop});
      if (!fitted.ok()) return fitted.status();
      glyphs = std::move(*fitted);
      glyphs.changes.insert(glyphs.changes.begin(), psf->changes.begin(), psf->changes.end());
      break;
    }
    case FontFormat::kSheet: {
      auto sheet = readSheet(bytes, fileName, request.fit);
      if (!sheet.ok()) return sheet.status();
      glyphs = std::move(*sheet);
      break;
    }
    case FontFormat::kFon:
    case FontFormat::kFnt: {
      const FaceChoice choice{request.face, request.sizePixels};
      auto fnt = format == FontFormat::kFon ? parseFon(bytes, fileName, choice)
                                            : parseFnt(bytes, fileName, choice);
      if (!fnt.ok()) return fnt.status();
      if (std::string note = codesNote(*fnt); request.notes && !note.empty())
        request.notes->push_back(std::move(note));
      auto fitted = importBdfGlyphs(*fnt, fileName, BdfFitOptions{request.fit, request.cropTop});
      if (!fitted.ok()) return fitted.status();
      glyphs = std::move(*fitted);
      break;
    }
    case FontFormat::kPcf: {
      auto pcf = parsePcf(bytes, fileName);
      if (!pcf.ok()) return pcf.status();
      auto fitted = importBdfGlyphs(*pcf, fileName, BdfFitOptions{request.fit, request.cropTop});
      if (!fitted.ok()) return fitted.status();
      glyphs = std::move(*fitted);
      break;
    }
  }
  replaceGlyphs(font, glyphs.glyphs);
  return std::move(glyphs.changes);
}

}  // namespace interchange
