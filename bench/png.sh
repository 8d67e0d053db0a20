#!/usr/bin/env bash
# The tool's PNG pictures against ImageMagick's re-encode of the same picture
# (`convert IN.png OUT.png`, its default settings), printed as one table: figure,
# measured, target. Each time is farm-bench's median ratio of wall seconds over $RUNS
# interleaved pairs (tool A, convert B); sizes are the tool's bytes over convert's: whole
# files, but for the sheet its pixel data (IDAT), as convert compresses the sheet's layout
# chunk, which the tool writes as plain text for paint programs to keep.
#   - the chart (`export --format png`) of a font of 800 glyphs 8 x 13 at scale 4;
#   - the sheet (`export --format sheet`) of that font;
#   - `render --all-fonts` of a paragraph at scale 4.
# The target is the sample with 64 KiB more filler, where the 800 glyphs fit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$root/build/tools/fontblock-tool}
runs=${RUNS:-11}
command -v farm-bench > /dev/null || { echo "png.sh: farm-bench is not on the PATH" >&2; exit 1; }
command -v convert > /dev/null || { echo "png.sh: ImageMagick's convert is missing" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/png-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

rows=()
row() { rows+=("$(printf '| %s | %s | %s |' "$1" "$2" "$3")"); }

# The sample with 64 KiB of 0xFF filler after its header chain, where the block grows.
"$tool" sample T.DAT > /dev/null
at=$(($("$tool" info T.DAT | sed -n 's/^Block start: *//p') + $("$tool" info T.DAT | sed -n 's/^Chain end: *//p')))
{ head -c "$at" T.DAT; head -c 65536 /dev/zero | tr '\0' '\377'; tail -c +$((at + 1)) T.DAT; } > R.DAT
/usr/bin/python3 "$root/tools/synthetic_bdf.py" 800 big.bdf bench
"$tool" import R.DAT --font 1 big.bdf --out B.DAT > /dev/null
text='The quick brown fox jumps over the lazy dog. 0123456789\nPACK MY BOX WITH FIVE DOZEN LIQUOR JUGS!'

# The bytes of FILE's IDAT chunks.
idat_bytes() {
  /usr/bin/python3 - "$1" << 'PY'
import struct, sys
data, pos, total = open(sys.argv[1], "rb").read(), 8, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    total += length if kind == b"IDAT" else 0
    pos += 12 + length
print(total)
PY
}

# `measure NAME FILE -- TOOL ARGS...`: the tool's run writing FILE against convert's
# re-encode of FILE; rows of the time and size ratios.
measure() {
  local name=$1 file=$2
  shift 3
  "$@" > /dev/null 2>&1
  convert "$file" im.png
  local report
  report=$(farm-bench -n "$runs" --timeout 300 --vs "convert $file im.png" -- "$@" 2>&1)
  local ratio
  ratio=$(awk '$1 == "A/B" && $2 == "wall" { print $4 }' <<< "$report")
  local ours theirs what="bytes"
  if [ "$name" = "sheet of 800 glyphs" ]; then
    what="pixel data bytes"
    ours=$(idat_bytes "$file")
    theirs=$(idat_bytes im.png)
  else
    ours=$(stat -c %s "$file")
    theirs=$(stat -c %s im.png)
  fi
  row "$name: time / ImageMagick's re-encode (wall, median)" "$(printf '%.2fx' "$ratio")" "<= 0.30x"
  row "$name: $what / ImageMagick's ($ours / $theirs)" \
    "$(echo "$ours / $theirs" | bc -l | xargs printf '%.2fx')" "<= 1.00x"
}

measure "chart of 800 glyphs" out/font1.png -- "$tool" export B.DAT out --format png --font 1
measure "sheet of 800 glyphs" out/font1.sheet.png -- "$tool" export B.DAT out --format sheet --font 1
measure "render --all-fonts at scale 4" text.png -- "$tool" render B.DAT text.png --all-fonts \
  --scale 4 --text "$text"

echo "| figure | measured | target |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
