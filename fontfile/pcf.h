// X's Portable Compiled Format (PCF), the form Debian ships its X bitmap fonts in
// (`*.pcf.gz`), read into plain glyph records for `fontblock-tool import`
// (convert/font_import.h), which fits them as it fits a BDF file's.
//
// A glyph record is what pcf2bdf writes for it: one for each entry of the encoding
// table that names a glyph, in the table's order, with the code byte1 * 256 + byte2;
// the glyph's name from the glyph-name table (else its character for 0x21..0x7E, else
// its code as four hex digits); DWIDTH its advance; BBX from its bearings, ascent and
// descent; the rows top first, leftmost pixel in bit 7. The font's properties are the
// file's (FONT aside), with FONT_ASCENT, FONT_DESCENT and DEFAULT_CHAR taken from the
// accelerator and encoding tables when the properties lack them.
#pragma once

#include <string>
#include <string_view>

#include "fontfile/bdf.h"
#include "io/status.h"

namespace fontfile {

// Whether `bytes` begin with PCF's signature.
bool isPcf(std::string_view bytes);

// Reads PCF `bytes` (uncompressed). Refuses, in one line naming `fileName`: no PCF
// signature; a table that lies outside the file or ends inside what its header counts;
// a table of a format it does not know; no metrics, bitmap or encoding table; a glyph
// whose bitmap lies outside the bitmap table; an encoding naming a glyph that does not
// exist; a property or glyph name outside its string table; glyphs whose records, with
// their names, or properties that would take more memory than recordBudget
// (fontfile/byte_cursor.h) allows. `rowChoice`, when given, says which glyphs' rows to keep.
io::Result<RasterFont> parsePcf(std::string_view bytes, const std::string& fileName,
                                const RowChoice& rowChoice = {});

}  // namespace fontfile
