// `fontblock-tool import`'s front door: the bytes of a font file of any format it reads
// (gzip-compressed or not) made the glyphs of one font of the store. Each format's reader
// (fontfile/font_format.h) turns its file into the neutral glyph records every importer
// shares, or into glyphs directly; the fitting rules are one for all (convert/fit.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/font_format.h"
#include "fontfile/gzip.h"
#include "fontstore/font_store.h"
#include "io/status.h"

namespace convert {

// The largest font file the import reads, as it is or decompressed: the decompressed
// bound of gzip. The largest PCF of X's fonts (27,990 glyphs) is some 3 MiB, its BDF 6 MiB;
// the readers' budgets grow with the file, so a larger bound would let a small compressed
// file claim hundreds of MiB. A larger file is refused by its size before it is read.
inline constexpr int64_t kMaxFontFileBytes = static_cast<int64_t>(fontfile::kGunzipLimit);

struct ImportRequest {
  std::optional<fontfile::FontFormat> format;  // none: detected from the bytes, else BDF
  bool fit = false;                            // crop or pad what does not fit, and report it
  std::optional<fontfile::PsfCodes> codes;     // psf: where codes come from; none: the file decides
  std::optional<int> cropTop;                  // with fit: rows cut from the top of a taller font
  // FON and FNT: the face to read, by number (0 first) or by height in pixels; SFNT:
  // the face of a collection by number, the size in pixels per em.
  std::optional<int> face;
  std::optional<int> sizePixels;
  // Where a reader's notes on what it made of the file go (one line each), when given:
  // a FON/FNT face whose codes are its character set's bytes says so.
  std::vector<std::string>* notes = nullptr;
};

// Decompresses `bytes` (read from `fileName`, named in messages) when they are gzip (to
// at most kMaxFontFileBytes), reads them in the request's format and makes the result the
// glyphs of `font` (its name stays); bytes of no format detected are read as BDF.
// Returns what `fit` changed, one line each. Refuses what the format's reader or the
// fitting refuses, `codes` for a file that is not PSF and a face chosen for a format
// without faces; `font` is then left as it was.
// Requires: glyph arrays allocated.
io::Result<std::vector<std::string>> importFont(std::string bytes, const std::string& fileName,
                                                const ImportRequest& request,
                                                fontstore::Font& font);

}  // namespace convert
