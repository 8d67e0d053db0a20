// The actions of `fontblock-tool glyph` beyond add, remove and recode: pixel transforms
// (tools/glyph_transform_command.cpp), glyphs taken from another file, copied or
// restored (tools/glyph_copy_command.cpp), and accented letters composed
// (tools/glyph_compose_command.cpp). tools/glyph_command.cpp runs each action;
// tools/command_line.cpp declares their options.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/glyph_copy.h"
#include "tools/command.h"

namespace tools {

enum class GlyphAction { kAdd, kRemove, kRecode, kTransform, kCopy, kRestore, kCompose };

struct GlyphOptions {
  std::string target;
  int font = 0;
  std::string out;  // the rebuilt file's name; TARGET's *.new when empty
  GlyphAction action = GlyphAction::kAdd;
  std::string code;                  // as typed: add, remove, recode's OLD, transform (or "all"),
                                     // copy (a code, FIRST-LAST or "all"), restore, compose
                                     // (copy's, or a list of them joined by ",")
  std::string newCode;               // recode
  int width = 0;                     // add
  int height = 0;                    // add
  std::vector<std::string> opWords;  // transform: "shift-left", "2", "flip-h", ...
  std::string from;                  // copy, restore: a target or dump file
  int fromFont = -1;                 // copy: -1 for the same font
  bool fit = false;                  // copy
  std::string map = "cp437";         // compose: a built-in map's name or a map file
  bool replace = false;              // compose
};

// `glyph ... transform CODE|all OP...`: prints a "lost:" line for each glyph and op that
// pushed pixels out, "transform: N glyphs changed", then writes the rebuilt file.
int runTransform(CommandContext& context, const GlyphOptions& options);
// `glyph ... copy CODES --from FILE [--from-font M] [--fit]`: prints a "fit:" line for
// each glyph cropped, "copy: R replaced, A added", then writes the rebuilt file.
int runCopy(CommandContext& context, const GlyphOptions& options);
// `glyph ... restore CODE --from FILE`: prints "restore 0x0041: restored" (or "put
// back", "removed", "unchanged"), then writes the rebuilt file.
int runRestore(CommandContext& context, const GlyphOptions& options);
// `glyph ... compose CODES [--map M] [--replace]`: prints a line for each code, composed
// ("compose 0x0082: é from e (0x0065) and ' (0x0027)") or left out with the reason,
// "compose: N composed (R replaced, A added), L left out", then writes the rebuilt file;
// when none was composed, a failure line instead (status 1) and nothing is written.
int runCompose(CommandContext& context, const GlyphOptions& options);

}  // namespace tools
