#!/usr/bin/env bash
# `fontblock-tool import --fit` of xfonts-base's largest font (27,990 glyphs, of which
# 800 are kept), timed with farm-bench against decompressing it and turning it into BDF
# (zcat | pcf2bdf): peak memory and the time ratio, as PCF, as BDF and as gzipped BDF.
# Prints one line per figure: figure, measured (farm-bench's median), target.
#   bench/import_fit.sh [RUNS]   (default 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$root/build/tools/fontblock-tool}
runs=${1:-9}
big=/usr/share/fonts/X11/misc/18x18ko.pcf.gz
work=$(mktemp -d "${TMPDIR:-/tmp}/import-fit.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" sample "$work/S.DAT" > /dev/null
zcat "$big" | pcf2bdf > "$work/big.bdf"
gzip -c "$work/big.bdf" > "$work/big.bdf.gz"
yardstick="sh -c 'zcat $big | pcf2bdf > /dev/null'"

# The median of farm-bench's line `label` (its columns: min, median, max).
median() { awk -v label="$1" 'index($0, label) == 1 { print $(NF - 1) }' "$2"; }

printf '%-44s %10s %10s\n' figure measured target
for file in "$big" "$work/big.bdf" "$work/big.bdf.gz"; do
  name=${file##*/}
  name=${name/big./18x18ko.}
  farm-bench -n "$runs" --vs "$yardstick" -- "$tool" import "$work/S.DAT" --font 0 "$file" \
    --fit --fit-room --out "$work/o.DAT" > "$work/bench.txt" 2>&1
  peak=$(median 'A peak MiB' "$work/bench.txt")
  ratio=$(median 'A/B wall' "$work/bench.txt")
  if [ "$file" = "$big" ]; then peakGoal='< 16'; ratioGoal='<= 0.6'; else peakGoal='-'; ratioGoal='-'; fi
  printf '%-44s %10s %10s\n' "import --fit $name: peak MiB" "$peak" "$peakGoal"
  printf '%-44s %10s %10s\n' "import --fit $name: wall / pcf2bdf" "$ratio" "$ratioGoal"
done
