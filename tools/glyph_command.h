// `fontblock-tool glyph`: glyphs of a font added, removed, given another code,
// transformed, copied from another file or restored from an earlier one, written as the
// rebuilt file.
#pragma once

#include "tools/command.h"
#include "tools/glyph_actions.h"

namespace tools {

// `glyph TARGET --font N add CODE --width W --height H`, `... remove CODE`, `... recode
// OLD NEW`, and through tools/glyph_actions.h (which says what they print) `... transform
// CODE|all OP...`, `... copy CODES --from FILE [--from-font M] [--fit]` and `... restore
// CODE --from FILE`, each with [--out OUT]: the action `options` names. Prints the name of
// the rebuilt file written (OUT, or TARGET's *.new). Exit status 0; 2 for a code that is
// not a number from 0 to 65535; else a failure's status (1 for what edit/glyph_edit.h
// refuses, named with "Font N: ").
int runGlyph(CommandContext& context, const GlyphOptions& options);

}  // namespace tools
