// Windows raster fonts for `fontblock-tool import` (convert/font_import.h): an FNT
// file (versions 2.0 and 3.0), or a FON file, a 16-bit (NE) or 32-bit (PE) executable
// whose RT_FONT resources are FNT fonts, one face each. Read into plain glyph records,
// fitted as a BDF file's are.
//
// A face's glyphs are its characters dfFirstChar..dfLastChar, each as wide as its entry
// of the character table and dfPixHeight rows tall, dfAscent of them above the baseline.
// Codes: for the ANSI character set (dfCharSet 0) the Unicode code point of the byte in
// Windows-1252 (the five bytes it leaves undefined keep their value, as Windows maps
// them); for any other set the byte value itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fontfile/bdf.h"
#include "io/status.h"

namespace fontfile {

// Whether `bytes` begin as an executable ("MZ"), or as an FNT font (version 1.0, 2.0
// or 3.0).
bool isMzExecutable(std::string_view bytes);
bool isFnt(std::string_view bytes);

// Which face of a file to read: by its number (0 first, in the file's order) or by its
// height in pixels. With neither, a file of one face gives it.
struct FaceChoice {
  std::optional<int> face;
  std::optional<int> sizePixels;
};

// Reads one FNT font. Refuses, in one line naming `fileName`: a version other than 2.0
// and 3.0, a vector font, a header or character table cut short, a character range
// from last to first, a glyph whose bitmap lies outside the font, glyphs whose records
// would take more than recordBudget (fontfile/byte_cursor.h), a face the choice
// does not name (its height is not `sizePixels`, or `face` is not 0).
io::Result<RasterFont> parseFnt(std::string_view bytes, const std::string& fileName,
                                const FaceChoice& choice = {});

// Reads the chosen face of a FON file. Refuses as parseFnt does, and: a file that is no
// NE or PE executable, a resource table outside the file (fontfile/pe_resources.h
// for PE), no RT_FONT resource, and a choice that names no face, or several (no choice
// and more than one face, io::Remedy::kFaceOrSize; a size that several faces have,
// io::Remedy::kFace), listing the file's faces: number, height, name, character set
// (of more than 8, the first 8 and how many more).
io::Result<RasterFont> parseFon(std::string_view bytes, const std::string& fileName,
                                const FaceChoice& choice);

// For a font read by parseFnt or parseFon whose codes are not Unicode, a line saying
// whose they are ("codes are the bytes of character set 204, not Unicode code points");
// else empty.
std::string codesNote(const RasterFont& font);

}  // namespace fontfile
