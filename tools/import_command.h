// `fontblock-tool import`: one font of a target replaced by the glyphs of a font file of any
// format it reads (BDF, PSF, PCF, FON, FNT, a PNG sheet), written as the rebuilt file.
#pragma once

#include <optional>
#include <string>

#include "tools/command.h"

namespace tools {

struct ImportOptions {
  std::string target;
  int font = 0;
  std::string fontFile;
  std::string format = "auto";  // or a format's name: detected from the file's bytes
  std::string out;              // the rebuilt file's name; TARGET's *.new when empty
  bool fit = false;
  std::string codes;                // psf: "index" or "unicode"; empty: the file decides
  std::optional<int> cropTop;       // with --fit: rows cut from the top of a taller font
  std::optional<int> face;          // FON and FNT: the face to read, by number
  std::optional<int> sizePixels;    // or by height
  std::optional<std::string> only;  // the codes taken, as typed: 0x41,0x80-0xA5
  std::optional<std::string> map;   // the code map's name or a map file
  bool fitRoom = false;             // keep the lowest codes that fit the block's room
};

// `import TARGET --font N FILE [--format F] [--codes index|unicode] [--out OUT] [--fit
// [--crop-top N]] [--face N | --size PX] [--map NAME|FILE] [--only CODES] [--fit-room]`:
// prints a "note: " line for each note of the reader, with --map one line "map NAME: N
// glyphs left out, ..." when it left glyphs out, a "fit: " line for each change --fit made
// (and each glyph the reader left out), with --only "import: R replaced, A added" (and a
// warning on standard error naming the codes of --only the file lacks), with --fit-room a
// "fit-room: " line when glyphs were left out for the block's room, then the name of the
// rebuilt file written (OUT, or TARGET's *.new). A block that does not fit names the
// lowest codes that would. Exit status 0; 2 for options that do not go together or with
// the file's format, a FILE or map that cannot be read, CODES that are not codes; else a
// failure's status.
int runImport(CommandContext& context, const ImportOptions& options);

}  // namespace tools
