#!/usr/bin/env bash
# The manual pages: man renders both without a warning; the tool's names every subcommand
# and glyph action its --help lists, its exit statuses and the files it writes; the
# window's names every key of README's tables, its exit statuses and its files.
#   man_test.sh TOOL TOOL_PAGE WINDOW_PAGE README
set -euo pipefail
# shellcheck source=../tools/test_lib.sh
. "$(dirname "$0")/../tools/test_lib.sh"
tool_page=$2
window_page=$3
readme=$4
command -v man > /dev/null || skip_if_missing "apt-get install man-db" man

for page in "$tool_page" "$window_page"; do
  [ -f "$page" ] || fail "no manual page $page"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$page: man warns: $warnings"
done

# The rendered text of a page, hyphenation and adjustment off, each run of blanks one.
rendered() { MANWIDTH=200 MAN_KEEP_FORMATTING=0 man -E UTF-8 -l "$1" 2> /dev/null | sed 's/.\x08//g' | tr -s ' '; }
tool_text=$(rendered "$tool_page")
window_text=$(rendered "$window_page")

subcommands() { awk '/^Subcommands:/ { on = 1; next } /^[^ ]/ { on = 0 } on && /^  [a-z]/ { print $1 }'; }
for command in $("$tool" --help | subcommands); do
  grep -qx " *$command" <<<"$tool_text" || fail "the tool's page has no section for $command"
  for action in $("$tool" "$command" --help | subcommands); do
    grep -qx " *$command $action" <<<"$tool_text" || fail "the tool's page has no section for $command $action"
  done
done
grep -qF "$("$tool" --version)" <<<"$tool_text" || fail "the tool's page has not its version"

# section TEXT NAME: the lines of section NAME of a rendered page.
section() { awk -v name="$2" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$1"; }
# The statuses of README's table under a heading, the first cell of each row.
readme_statuses() {
  awk -v heading="$1" '$0 == heading { on = 1; next } on && /^## / { exit }
    on && /^\| exit status/ { table = 1; next } table && /^\|---/ { next }
    table && /^\|/ { split($0, cell, "|"); gsub(/^ +| +$/, "", cell[2]); print cell[2]; next }
    table { exit }' "$readme"
}
check_statuses() {
  local text=$1 heading=$2 status
  local statuses
  statuses=$(section "$text" "EXIT STATUS")
  while IFS= read -r status; do
    case $status in
      "the error code") status=code ;;
      none) continue ;;
    esac
    grep -qE "^ *$status( |$)" <<<"$statuses" || fail "$heading: status $status is not in the page's EXIT STATUS"
  done < <(readme_statuses "$heading")
}
check_statuses "$tool_text" "## fontblock-tool"
check_statuses "$window_text" "## The editor"

tool_files=$(section "$tool_text" FILES)
for file in NAME.new NAME.ppm OUT OUTDIR/font0.bdf; do
  grep -q "$file" <<<"$tool_files" || fail "the tool's FILES do not name $file"
done
window_files=$(section "$window_text" FILES)
for file in NAME.new NAME.ppm fontblock-NNN.png; do
  grep -q "$file" <<<"$window_files" || fail "the window's FILES do not name $file"
done
grep -q "fontblock \[TARGET\]" <<<"$window_text" || fail "the window's page has not its usage"

# Every key of README's tables of the menu and of the window's hotkeys, with the
# characters in (or `;`).
keys=$(awk '/^\| key \| action/ { table = 1; next } table && /^\|---/ { next }
  table && /^\|/ { split($0, cell, "|"); print cell[2]; next } { table = 0 }' "$readme" |
  sed 's/`//g; s/[()]//g; s/ or / /' | tr ' ' '\n' | grep -v '^$')
[ -n "$keys" ] || fail "no key tables found in $readme"
keys_text=$(section "$window_text" KEYS)
for key in $keys; do
  grep -qF -- "$key" <<<"$keys_text" || fail "the window's KEYS do not name $key"
done
echo "man: both pages render cleanly and name what they should"
