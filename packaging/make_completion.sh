#!/usr/bin/env bash
# Writes fontblock-tool's bash completion to OUT: the table of its subcommands, the glyph
# actions, each command's options, which of them take a value and the values a choice
# allows, all read from the tool's own --help, and the map names from MAP_NAMES; then the
# completion function (COMPLETION, a file of its own) that reads the table.
#   make_completion.sh TOOL MAP_NAMES COMPLETION OUT
set -euo pipefail
tool=$1
map_names=$2
completion=$3
out=$4

# The names listed under "Subcommands:" in a help text.
subcommands() { awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }'; }

# One line per option of a help text: its names (comma-joined), then for an option that
# takes a value its type (TEXT, INT) and the values it allows: a set {a,b} or a small
# integer range.
options() {
  awk '/^Options:/ { on = 1; next } /^[^ ]/ { on = 0 }
    on && /^  -/ {
      names = $1; type = $2
      if (type !~ /^(TEXT|INT|UINT|FLOAT)(:|$)/) { print names; next }
      values = ""
      if (match(type, /\{[^}]*\}/)) {
        values = substr(type, RSTART + 1, RLENGTH - 2); gsub(/,/, " ", values)
      } else if ($0 ~ /INT:INT in \[[0-9]+ - [0-9]+\]/) {
        match($0, /\[[0-9]+ - [0-9]+\]/); split(substr($0, RSTART + 1, RLENGTH - 2), r, " - ")
        if (r[2] - r[1] < 16) for (v = r[1]; v <= r[2]; v++) values = values (values == "" ? "" : " ") v
      }
      sub(/:.*/, "", type)
      print names " " type (values == "" ? "" : " " values)
    }'
}

# table KEY HELP: the lines of the completion table for one command.
table() {
  local key=$1 help=$2 line names rest name
  local -a opts=()
  while IFS= read -r line; do
    names=${line%% *}
    rest=${line#"$names"}
    IFS=, read -r -a split <<<"$names"
    for name in "${split[@]}"; do
      opts+=("$name")
      if [ -n "$rest" ]; then
        printf "_fontblock_tool_values['%s']='%s'\n" "$key $name" "${rest# }"
      fi
    done
  done < <(options <<<"$help")
  printf "_fontblock_tool_options['%s']='%s'\n" "$key" "${opts[*]}"
}

{
  echo "# shellcheck shell=bash"
  echo "# bash completion for fontblock-tool (made from its --help at build time)"
  # Global: bash-completion sources this file inside a function.
  echo "declare -gA _fontblock_tool_options=() _fontblock_tool_values=() _fontblock_tool_actions=()"
  top=$("$tool" --help)
  mapfile -t commands < <(subcommands <<<"$top")
  printf "declare -g _fontblock_tool_commands='%s'\n" "${commands[*]}"
  table _ "$top"
  for command in "${commands[@]}"; do
    help=$("$tool" "$command" --help)
    table "$command" "$help"
    mapfile -t actions < <(subcommands <<<"$help")
    [ ${#actions[@]} -eq 0 ] && continue
    printf "_fontblock_tool_actions['%s']='%s'\n" "$command" "${actions[*]}"
    for action in "${actions[@]}"; do
      # The command's first positional (TARGET) stands before its action.
      table "$command $action" "$("$tool" "$command" TARGET "$action" --help)"
    done
  done
  mapfile -t maps < "$map_names"
  [ ${#maps[@]} -gt 0 ] || { echo "make_completion: no map names in $map_names" >&2; exit 1; }
  printf "declare -g _fontblock_tool_maps='%s'\n" "${maps[*]}"
  cat "$completion"
} > "$out.tmp"
mv "$out.tmp" "$out"
