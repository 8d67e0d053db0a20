#!/usr/bin/env bash
# Writes fontblock-tool's manual page to OUT with help2man, from the tool's own --help:
# the usage and the subcommands from `fontblock-tool --help`, a COMMANDS section of each
# subcommand's (and each glyph action's) --help, then the sections of INCLUDE (exit
# statuses, files).
#   make_tool_man.sh TOOL INCLUDE OUT
set -euo pipefail
tool=$1
include=$2
out=$3

# The names listed under "Subcommands:" in a help text.
subcommands() { awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }'; }

# verbatim TEXT: TEXT as roff lines kept as they are.
verbatim() {
  echo ".nf"
  sed -e 's/\\/\\e/g' -e "s/^[.']/\\\\\\&&/" -e 's/-/\\-/g' <<<"$1"
  echo ".fi"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  echo "[COMMANDS]"
  for command in $("$tool" --help | subcommands); do
    help=$("$tool" "$command" --help)
    echo ".SS $command"
    verbatim "$help"
    for action in $(subcommands <<<"$help"); do
      echo ".SS $command $action"
      # The command's first positional (TARGET) stands before its action.
      verbatim "$("$tool" "$command" TARGET "$action" --help)"
    done
  done
  echo
  cat "$include"
} > "$work/include.h2m"
help2man --no-info --section=1 --name="inspect, convert and edit the font block of a target file" \
  --include="$work/include.h2m" --output="$work/page.1" "$tool"
mv "$work/page.1" "$out"
