// PC Screen Font, the Linux console's bitmap font format, versions 1 and 2: reading a
// file into plain glyph records (RasterFont, which the importer fits into the store), and
// writing one font of the store as a PSF 2 file with a Unicode table.
//
// PSF 1: magic 36 04, a mode byte (bit 0: 512 glyphs, else 256; bit 1: a Unicode table
// follows; bit 2: the table has sequences), the glyph height in bytes; the glyphs are 8
// pixels wide, one byte a row. Its table gives each glyph UCS-2 values (little-endian),
// 0xFFFE before the sequences, 0xFFFF at the end.
// PSF 2: magic 72 b5 4a 86 and seven 32-bit little-endian words: version, header size,
// flags (bit 0: a Unicode table follows), glyph count, bytes a glyph, height, width; a
// row is (width + 7) / 8 bytes, bit 7 of its first byte the leftmost pixel. Its table
// gives each glyph UTF-8 characters, 0xFE before each sequence, 0xFF at the end.
// A sequence (several code points drawn as one glyph) is no single character code and is
// passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fontfile/bdf.h"
#include "fontstore/font_store.h"
#include "io/status.h"

namespace fontfile {

// Where the glyphs' character codes come from: glyph N gets code N, or the codes the
// file's Unicode table lists for it.
enum class PsfCodes { kIndex, kUnicode };

// Whether `bytes` begin with a PSF 1 or PSF 2 magic number.
bool isPsf(std::string_view bytes);

struct PsfRead {
  RasterFont font;                   // ascent the glyph height, descent 0
  std::vector<std::string> changes;  // the glyphs left out, in a line
};

// Reads PSF `bytes` (from `fileName`, named in messages) as glyph records in file order,
// each named "#N" after its glyph's index. With `codes` none, the Unicode table gives
// the codes when the file has one, the index otherwise. A glyph the table lists under
// several code points is a record for each (a code listed twice for the same glyph
// counts once); a code above 0xFFFF is passed on for the importer to refuse or leave
// out. Glyphs the table gives no single code point are left out, and said so in one
// line. Refuses, naming the file: a header cut short, a glyph size that does not match
// the height and width, glyphs or a table running past the end of the file, a table
// entry that is not UTF-8, `kUnicode` for a file without a table
// (io::Remedy::kIndexCodes), and glyphs or codes whose records would take more than
// recordBudget (fontfile/byte_cursor.h): by index as soon as the header counts them, by
// the table at the code that would pass it. `rowChoice`, when given, says which glyphs'
// rows to read.
io::Result<PsfRead> readPsf(std::string_view bytes, const std::string& fileName,
                            std::optional<PsfCodes> codes, const RowChoice& rowChoice = {});

// The PSF 2 file of `font` (glyphs 0 .. glyphCount-1 in store order, each listed in the
// Unicode table under its code), as tall as its tallest glyph (shorter glyphs get blank
// rows at the bottom). With `width` every glyph is cropped or padded at the right to that
// width; without it, refuses a font whose glyphs differ in width, naming the first glyph
// that differs from glyph 0 (io::Remedy::kOneWidth). Refuses a font none of whose glyphs has rows.
// `fontIndex` is for messages. Each glyph's entry in the Unicode table is what `pointOf`
// gives its code.
io::Result<std::string> writePsf(const fontstore::Font& font, int fontIndex,
                                 std::optional<int> width, const CodePointOf& pointOf = {});

}  // namespace fontfile
