#!/usr/bin/env bash
# fontblock-tool's bash completion, driven as bash drives it: the completion sourced,
# COMP_WORDS and COMP_CWORD set, the function called, COMPREPLY checked.
#   completion_test.sh TOOL COMPLETION
set -euo pipefail
# shellcheck source=../tools/test_lib.sh
. "$(dirname "$0")/../tools/test_lib.sh"
completion=$2
enter_work
"$tool" sample GAME.DAT
mkdir fonts
touch fonts/a.bdf notes.txt

# complete WORDS...: the sorted replies for the last word, one line.
complete_words() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _fontblock_tool; [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$@"
}

subcommands=$("$tool" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }' |
  sort | tr '\n' ' ')
maps=$(tr ' ' '\n' <<<"unicode cp437 cp850 cp852 cp866 cp1250 cp1251 cp1252 koi8-r koi8-u" | sort)

# Each case: the words (the last one completed) | the replies expected, sorted.
cases=(
  "fontblock-tool ''|$subcommands"
  "fontblock-tool gl|glyph "
  "fontblock-tool --v|--version "
  "fontblock-tool glyph GAME.DAT ''|add compose copy recode remove restore transform "
  "fontblock-tool glyph --font 1 GAME.DAT re|recode remove restore "
  "fontblock-tool glyph GAME.DAT --font ''|0 1 2 3 "
  "fontblock-tool glyph GAME.DAT add --w|--width "
  "fontblock-tool glyph GAME.DAT copy --f|--fit --font --from --from-font "
  "fontblock-tool glyph GAME.DAT compose --|--font --help --json --map --out --replace "
  "fontblock-tool import GAME.DAT --format ''|auto bdf fnt fon pcf psf sfnt sheet "
  "fontblock-tool import GAME.DAT --codes ''|index unicode "
  "fontblock-tool export GAME.DAT --format p|png psf "
  "fontblock-tool sample --|--force --help --json "
  "fontblock-tool diff -|--help --json --quiet -h -q "
  "fontblock-tool render GAME.DAT --scale ''|"
  "fontblock-tool info G|GAME.DAT "
  "fontblock-tool import GAME.DAT --font 0 fonts/|fonts/a.bdf "
  "fontblock-tool glyph GAME.DAT copy 0x41 --from G|GAME.DAT "
  "fontblock-tool export GAME.DAT --map koi|koi8-r koi8-u "
  "fontblock-tool render GAME.DAT out.png --map n|notes.txt "
)
words=()
for entry in "${cases[@]}"; do
  eval "words=(${entry%%|*})"
  expected=${entry#*|}
  got=$(complete_words "${words[@]}")
  [ "$got" = "$expected" ] || fail "${entry%%|*}: got '$got', expected '$expected'"
done

# --map offers every built-in map (with the file names).
got=$(complete_words fontblock-tool import GAME.DAT --map '')
for map in $maps iso8859-1 iso8859-16; do
  [[ " $got " == *" $map "* ]] || fail "--map: $map not offered: $got"
done
[[ " $got " == *" GAME.DAT "* ]] || fail "--map: the file names not offered: $got"

# Where it is installed, bash-completion loads it on demand, inside a function.
loader=/usr/share/bash-completion/bash_completion
if [ -f "$loader" ]; then
  mkdir -p share/bash-completion/completions
  cp "$completion" share/bash-completion/completions/fontblock-tool
  got=$(XDG_DATA_DIRS=$PWD/share bash -c '. "$1"; __load_completion fontblock-tool || exit 1
    COMP_WORDS=(fontblock-tool glyph GAME.DAT --font ""); COMP_CWORD=4; _fontblock_tool
    echo "${COMPREPLY[*]}"' _ "$loader") || fail "bash-completion did not load the completion"
  [ "$got" = "0 1 2 3" ] || fail "loaded by bash-completion: got '$got'"
fi
echo "completion: ${#cases[@]} cases and the maps pass"
