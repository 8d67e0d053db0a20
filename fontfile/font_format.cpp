/*
 * Gathers the font formats in one constant table and answers lookups on it by enum value, by name
 * and by first bytes. Small adapters give the parsers one signature: each hands on the options its
 * format takes, passes a failure's status up unchanged and packs a success into a FontRead. The
 * writers' adapters check or encode the font first and return a FileBody, so no byte reaches a
 * file until the caller runs that body.
 */
#include "fontfile/font_format.h"

#include <array>
#include <cstdint>
#include <utility>

#include "fontfile/bdf.h"
#include "fontfile/fnt.h"
#include "fontfile/pcf.h"
#include "fontfile/png_sheet.h"
#include "fontfile/sfnt.h"
#include "image/png_read.h"

namespace fontfile {

namespace {

io::Result<FontRead> readBdf(std::string_view bytes, const std::string& fileName,
                             const ReadOptions& options) {
  auto font = parseBdf(bytes, fileName, options.rowChoice);
  if (!font.ok()) return font.status();
  return FontRead{std::move(*font), std::nullopt, {}, {}};
}

io::Result<FontRead> readPsfFile(std::string_view bytes, const std::string& fileName,
                                 const ReadOptions& options) {
  auto psf = readPsf(bytes, fileName, options.codes, options.rowChoice);
  if (!psf.ok()) return psf.status();
  return FontRead{std::move(psf->font), std::nullopt, std::move(psf->changes), {}};
}

// A sheet yields finished store glyphs, so only `fitted` is set and `font` stays a default
// RasterFont; a caller has to look at `fitted` first.
io::Result<FontRead> readSheetFile(std::string_view bytes, const std::string& fileName,
                                   const ReadOptions& options) {
  auto sheet = readSheet(bytes, fileName, options.fit);
  if (!sheet.ok()) return sheet.status();
  FontRead read;
  read.fitted = std::move(*sheet);
  return read;
}

io::Result<FontRead> readPcf(std::string_view bytes, const std::string& fileName,
                             const ReadOptions& options) {
  auto font = parsePcf(bytes, fileName, options.rowChoice);
  if (!font.ok()) return font.status();
  return FontRead{std::move(*font), std::nullopt, {}, {}};
}

// Shared by the FON and FNT readers. The note is worked out while `font` still holds its records,
// since the next step moves them away; an empty note is not added.
io::Result<FontRead> faceRead(io::Result<RasterFont> font) {
  if (!font.ok()) return font.status();
  FontRead read;
  if (std::string note = codesNote(*font); !note.empty()) read.notes.push_back(std::move(note));
  read.font = std::move(*font);
  return read;
}

io::Result<FontRead> readFon(std::string_view bytes, const std::string& fileName,
                             const ReadOptions& options) {
  return faceRead(parseFon(bytes, fileName, FaceChoice{options.face, options.sizePixels}));
}

io::Result<FontRead> readFnt(std::string_view bytes, const std::string& fileName,
                             const ReadOptions& options) {
  return faceRead(parseFnt(bytes, fileName, FaceChoice{options.face, options.sizePixels}));
}

io::Result<FontRead> readSfnt(std::string_view bytes, const std::string& fileName,
                              const ReadOptions& options) {
  auto font = parseSfnt(bytes, fileName, SfntChoice{options.face, options.sizePixels, options.fit});
  if (!font.ok()) return font.status();
  return FontRead{std::move(font->font), std::nullopt, std::move(font->changes), {}};
}

// The closure owns the encoded bytes, so the body can run after the writer's locals are gone.
FileBody bodyOf(std::string text) {
  return [text = std::move(text)](io::File& file) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return file.write(std::span<const uint8_t>(bytes, text.size()));
  };
}

io::Result<FileBody> writeBdfFile(const fontstore::Font& font, const WriteOptions& options) {
  auto text = writeBdf(font, options.fontIndex, options.source, options.pointOf);
  if (!text.ok()) return text.status();
  return bodyOf(std::move(*text));
}

io::Result<FileBody> writePsfFile(const fontstore::Font& font, const WriteOptions& options) {
  auto bytes = writePsf(font, options.fontIndex, options.width, options.pointOf);
  if (!bytes.ok()) return bytes.status();
  return bodyOf(std::move(*bytes));
}

// Unlike the BDF and PSF writers, this keeps only a reference to `font` and makes the PNG when the
// body runs, so the font must outlive the body and stay unchanged until then. The check comes
// first so that a refusal is known before a file is written.
io::Result<FileBody> writeSheetFile(const fontstore::Font& font, const WriteOptions&) {
  FB_RETURN_IF_ERROR(checkSheet(font), "");
  return FileBody([&font](io::File& file) { return writeSheetPng(file, font); });
}

// The whole word must lie in the first 64 bytes: its 9 letters may start at offset 55 at the
// latest. Shorter input, even empty, is simply searched as far as it goes.
bool isBdf(std::string_view bytes) {
  // BDF may begin with blank lines or a byte order mark before STARTFONT; look a little in.
  return bytes.substr(0, 64).find("STARTFONT") != std::string_view::npos;
}

// The PNG files read as fonts are the sheets of export --format sheet.
bool isSheet(std::string_view bytes) { return image::isPng(bytes); }

// Row order is the order of detection, and the first match wins. A null writer goes with an empty
// extension, so test `write` before calling it. The two flags at the end are takesCodes and
// takesFaces.
constexpr std::array kFormats{
    FormatEntry{FontFormat::kPsf, "psf", "psf", isPsf, readPsfFile, writePsfFile, true, false},
    FormatEntry{FontFormat::kSheet, "sheet", "sheet.png", isSheet, readSheetFile, writeSheetFile,
                false, false},
    FormatEntry{FontFormat::kPcf, "pcf", "", isPcf, readPcf, nullptr, false, false},
    // Before FNT: the first bytes of a TrueType font, 00 01, would read as FNT's version.
    FormatEntry{FontFormat::kSfnt, "sfnt", "", isSfnt, readSfnt, nullptr, false, true},
    FormatEntry{FontFormat::kFon, "fon", "", isMzExecutable, readFon, nullptr, false, true},
    FormatEntry{FontFormat::kFnt, "fnt", "", isFnt, readFnt, nullptr, false, true},
    FormatEntry{FontFormat::kBdf, "bdf", "bdf", isBdf, readBdf, writeBdfFile, false, false},
};

}  // namespace

std::span<const FormatEntry> fontFormats() { return kFormats; }

const FormatEntry& formatEntry(FontFormat format) {
  for (const FormatEntry& f : kFormats)
    if (f.format == format) return f;
  // Reached only by a value without a row, which then gets the last one, BDF; a new enum value
  // needs its own row.
  return kFormats.back();
}

std::string_view formatName(FontFormat format) { return formatEntry(format).name; }

// Matches the name exactly, case included: "sheet" is found, its extension "sheet.png" is not.
std::optional<FontFormat> formatNamed(std::string_view name) {
  for (const FormatEntry& f : kFormats)
    if (f.name == name) return f.format;
  return std::nullopt;
}

std::optional<FontFormat> detectFontFormat(std::string_view bytes) {
  for (const FormatEntry& f : kFormats)
    if (f.detect(bytes)) return f.format;
  return std::nullopt;
}

}  // namespace fontfile
