// The font-file formats fontblock reads and writes, in one table: each format's name as
// the command line spells it, how a file's first bytes tell it, its reader (every reader
// returns the neutral records of raster_font.h, or for a glyph sheet the store's glyphs
// directly) and its writer, for the formats that have one. Import and export
// (convert/) go through this table only.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/psf.h"
#include "fontfile/raster_font.h"
#include "fontstore/font_store.h"
#include "io/files.h"
#include "io/status.h"

namespace fontfile {

enum class FontFormat { kBdf, kPsf, kSheet, kPcf, kFon, kFnt, kSfnt };

// What a reader may be asked; each format takes the options that concern it.
struct ReadOptions {
  std::optional<PsfCodes> codes;  // psf: where codes come from; none: the file decides
  // fon, fnt: the face to read, by number (0 first) or by height in pixels; sfnt: the
  // face of a collection by number and the size in pixels per em.
  std::optional<int> face;
  std::optional<int> sizePixels;
  // sheet: widen or heighten a glyph to hold its ink, and say so; sfnt: leave out the
  // codes a font cannot hold, and say so.
  bool fit = false;
  // bdf, pcf, psf: which glyphs' rows to keep; the others' are left out or only counted.
  RowChoice rowChoice;
};

// What a reader made of a file.
struct FontRead {
  RasterFont font;                     // the glyph records, for the fitting
  std::optional<FittedGlyphs> fitted;  // instead, for a sheet: the store's glyphs
  std::vector<std::string> changes;    // what the reader left out, one line each
  // Its notes on what it made of the file, one line each: a FON/FNT face whose codes are
  // its character set's bytes says so.
  std::vector<std::string> notes;
};

// What a writer is told besides the font.
struct WriteOptions {
  int fontIndex = 0;         // for comments and messages
  std::string source;        // the target's name: the BDF file's comment names it
  std::optional<int> width;  // psf: every glyph cropped or padded to this width
  CodePointOf pointOf;       // bdf, psf: what each glyph's code is written as
};

// Writes the bytes of a file into the open file.
using FileBody = std::function<io::Status(io::File&)>;

struct FormatEntry {
  FontFormat format;
  std::string_view name;       // "bdf"
  std::string_view extension;  // of an exported file: "bdf", "sheet.png"; empty when not written
  // Whether `bytes` (decompressed) begin as a file of the format does.
  bool (*detect)(std::string_view bytes);
  io::Result<FontRead> (*read)(std::string_view bytes, const std::string& fileName,
                               const ReadOptions& options);
  // Checks and encodes `font` (a refusal writes nothing) and returns what writes it;
  // null for a format that is only read.
  io::Result<FileBody> (*write)(const fontstore::Font& font, const WriteOptions& options);
  bool takesCodes;  // ReadOptions::codes applies
  bool takesFaces;  // ReadOptions::face and sizePixels apply
};

// Every format, in the order their first bytes are tried: BDF, told by a word near the
// start rather than by a signature, comes last.
std::span<const FormatEntry> fontFormats();
const FormatEntry& formatEntry(FontFormat format);

// The format's name as the command line spells it ("bdf"), and back.
std::string_view formatName(FontFormat format);
std::optional<FontFormat> formatNamed(std::string_view name);

// The format of a file by its first bytes (after decompression), or none.
std::optional<FontFormat> detectFontFormat(std::string_view bytes);

}  // namespace fontfile
