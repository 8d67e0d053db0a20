// `fontblock-tool render`: text drawn with a font as the editor's text preview draws it,
// written as a PNG picture.
#pragma once

#include <optional>
#include <string>

#include "tools/command.h"

namespace tools {

struct RenderOptions {
  std::string target;
  std::string out;
  int font = -1;
  bool allFonts = false;
  std::string text;
  std::string codes;
  int scale = 1;
  int width = 0;
  std::string ink;
  std::string paper;
  bool textGiven = false;
  bool codesGiven = false;
  std::optional<std::string> map;  // --text typed through this map (a name or a map file)
};

// `render TARGET OUT.png (--font N | --all-fonts) (--text TEXT | --codes LIST) [--scale
// K] [--width PX] [--ink RRGGBB] [--paper RRGGBB] [--map NAME|FILE]`. TEXT is typed as the
// window types it (code page 437; "\n" or a line break starts a new line), or with --map
// each character as the code the map gives it (a warning line names the characters it
// lacks, which take no room; `unicode` types code points as they are); LIST is codes separated by
// commas, lines by "/". --width wraps at PX columns of the font (before --scale). The
// picture is in the program's colours unless --ink or --paper is given (the labels of
// --all-fonts are then in the ink). Prints the picture's name; a warning line on standard
// error names the codes a font lacks (they take no room). TEXT that is not UTF-8 is a
// usage error naming the first byte that is not and its offset; a picture larger than
// render::renderText allows is refused. Exit status 0; 2 for a usage error; else a
// failure's.
int runRender(CommandContext& context, const RenderOptions& options);

}  // namespace tools
