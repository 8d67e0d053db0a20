// `fontblock-tool glyph`: glyphs of a font added, removed, given another code,
// transformed, copied from another file or restored from an earlier one, written as the
// rebuilt file.
#pragma once

#include "tools/command.h"
#include "tools/glyph_actions.h"

namespace CLI {
class App;
}

namespace tools {

// Runs the action `options` names: add, remove and recode here, the others through
// tools/glyph_actions.h.
int runGlyph(CommandContext& context, const GlyphOptions& options);

// Declares `glyph TARGET --font N add CODE --width W --height H`, `... remove CODE`,
// `... recode OLD NEW`, `... transform CODE|all OP...`, `... copy CODES --from FILE
// [--from-font M] [--fit]` and `... restore CODE --from FILE`, each with [--out OUT]
// (--font and --out also after the action); tools/glyph_actions.h says what the last
// three print.
// The command prints the name of the rebuilt file written (OUT, or TARGET's *.new).
// Exit status 0; 2 for a code that is not a number from 0 to 65535; else a failure's
// status (1 for what edit/glyph_edit.h refuses, named with "Font N: ").
void addGlyphCommand(CLI::App& app, CommandContext& context);

}  // namespace tools
