// Bytes from a file (a font's name, a glyph's name, a line of a BDF file or a script)
// as the tool prints them: never raw to the terminal, whose state a control byte could
// change. Used wherever the tool's text quotes such bytes; the JSON output has its own
// escapes.
#pragma once

#include <string>
#include <string_view>

namespace io {

// `bytes` with each control byte (0x00..0x1F, 0x7F, and 0x80..0x9F, the controls a
// Latin-1 reading gives those) written as "\x" and two lower-case hex digits ("\x1b");
// every other byte as it is.
std::string printable(std::string_view bytes);

// Appends the UTF-8 of `code` in its shortest form, one to four bytes; a surrogate's code
// (U+D800..U+DFFF), which no character is, as the three bytes its value gives, so that a
// reader that allows them gets it back. The caller keeps `code` at most 0x10FFFF.
void appendUtf8(std::string& out, char32_t code);

}  // namespace io
