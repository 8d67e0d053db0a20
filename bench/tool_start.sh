#!/usr/bin/env bash
# The fixed cost of a fontblock-tool call, timed with farm-bench against `cat /dev/null`:
# --version, a subcommand's --help and `info` of the sample target, as the ratio of the
# wall times (farm-bench gives milliseconds only to one figure). Prints one line per
# figure: figure, measured (farm-bench's median), target.
#   bench/tool_start.sh [RUNS]   (default 50)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$root/build/tools/fontblock-tool}
runs=${1:-50}
work=$(mktemp -d "${TMPDIR:-/tmp}/tool-start.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" sample "$work/S.DAT" > /dev/null

# The median of farm-bench's line `label` (its columns: min, median, max).
median() { awk -v label="$1" 'index($0, label) == 1 { print $(NF - 1) }' "$2"; }

printf '%-36s %10s %10s\n' figure measured target
for args in "--version" "import --help" "info $work/S.DAT"; do
  # shellcheck disable=SC2086
  farm-bench -n "$runs" --vs 'cat /dev/null' -- "$tool" $args > "$work/bench.txt" 2>&1
  name=${args/$work\//}
  printf '%-36s %10s %10s\n' "$name: wall / cat" "$(median 'A/B wall' "$work/bench.txt")" '-'
done
