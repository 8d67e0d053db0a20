#!/usr/bin/env bash
# PNG sheets edited with ImageMagick: a sheet exported and imported unchanged gives the
# store back (the sample's four fonts and three misc-fixed fonts of xfonts-base, through
# pcf2bdf), also after ImageMagick rewrote it as a palette, a 16-bit picture, a grey one
# or a grey palette, each imported without --fit; a black
# point drawn with `convert -draw` in a glyph's cell changes exactly that pixel; a point
# right of a glyph's width is refused naming the glyph, and with --fit widens it; a
# point on a separator is refused naming where, and with --fit is ignored.
#
# Usage: sheet_peers_test.sh FONTBLOCK-TOOL
# Exits 77 (a skip) when a peer tool is missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
misc=/usr/share/fonts/X11/misc
python=/usr/bin/python3

missing=()
for t in convert identify pcf2bdf "$python"; do command -v "$t" > /dev/null || missing+=("$t"); done
for f in 4x6 5x8 6x13; do [ -e "$misc/$f-ISO8859-1.pcf.gz" ] || missing+=("$misc/$f-ISO8859-1.pcf.gz"); done
skip_if_missing "scripts/setup.sh installs imagemagick, pcf2bdf, xfonts-base" "${missing[@]}"

enter_work

# glyphCount FILE FONT: the number of glyphs of font FONT of a target file.
glyphCount() {
  "$tool" info --json "$1" | "$python" -c \
    'import json, sys; print(len(json.load(sys.stdin)["fonts"][int(sys.argv[1])]["glyphs"]))' "$2"
}

# cellOf SHEET CODE: "x y width height cellWidth" of the glyph of CODE in the sheet's
# layout chunk, which ImageMagick shows as a property of the picture.
cellOf() {
  identify -format '%[fontblock-sheet]' "$1" | "$python" -c '
import json, sys
layout = json.load(sys.stdin)
heights = {169: 13, 170: 13, 6: 8, 197: 6}
for code, width, height_code, x, y in layout["glyphs"]:
    if code == int(sys.argv[1], 0):
        print(x, y, width, heights[height_code], layout["cell"][0])
        break
else:
    sys.exit("no glyph " + sys.argv[1])
' "$2"
}

"$tool" sample S.DAT > /dev/null
cp S.DAT target0.DAT
# Three targets more, each with a misc-fixed font in font 0 (6, 8 and 13 rows).
n=1
for f in 4x6 5x8 6x13; do
  zcat "$misc/$f-ISO8859-1.pcf.gz" > "$f.pcf"
  pcf2bdf -o "$f.bdf" "$f.pcf"
  "$tool" import S.DAT --font 0 "$f.bdf" --fit --out "target$n.DAT" > /dev/null
  n=$((n + 1))
done

# Unchanged, and rewritten by ImageMagick as a palette (PNG8), as 16-bit RGB (PNG48), as
# grey and as a grey palette.
printf '%-8s %-4s %6s %6s %7s\n' target font glyphs exact refused
for t in target0 target1 target2 target3; do
  "$tool" export "$t.DAT" --format sheet "$t" > /dev/null
  fonts="0 1 2 3"
  [ "$t" = target0 ] || fonts=0  # the others are the sample's
  for f in $fonts; do
    sheet="$t/font$f.sheet.png"
    convert "$sheet" "PNG8:$t/p8-$f.png"
    convert "$sheet" -depth 16 "PNG48:$t/p16-$f.png"
    convert "$sheet" -colorspace Gray "$t/grey-$f.png"
    convert "$sheet" -colorspace Gray "PNG8:$t/greyp8-$f.png"
    for s in "$sheet" "$t/p8-$f.png" "$t/p16-$f.png" "$t/grey-$f.png" "$t/greyp8-$f.png"; do
      "$tool" import "$t.DAT" --font "$f" "$s" --out rt.DAT > /dev/null ||
        fail "$s did not import"
      "$tool" diff "$t.DAT" rt.DAT > diff.txt || fail "$s changed the store: $(cat diff.txt)"
    done
    count=$(glyphCount "$t.DAT" "$f")
    # Every glyph exact: diff found the stores equal.
    printf '%-8s %-4s %6s %6s %7s\n' "$t" "$f" "$count" "$count" 0
  done
done

# One point drawn in the cell of 'A' (0x41) of the sample's font 0, on its first paper
# pixel: exactly that pixel changes.
sheet=target0/font0.sheet.png
read -r x y width height cellWidth <<< "$(cellOf "$sheet" 0x41)"
paper=$(convert "$sheet" -crop "${width}x${height}+$x+$y" +repage txt:- |
  awk -F'[,: ]+' '/#FFFFFF/ { print $1, $2; exit }')
[ -n "$paper" ] || fail "glyph 0x41 has no paper pixel"
read -r px py <<< "$paper"
convert "$sheet" -fill black -draw "point $((x + px)),$((y + py))" point.png
"$tool" import S.DAT --font 0 point.png --out point.DAT > /dev/null || fail "point.png did not import"
set +e
"$tool" diff S.DAT point.DAT > diff.txt
status=$?
set -e
[ "$status" = 1 ] || fail "diff after one drawn point exited $status: $(cat diff.txt)"
grep -q '^Font 0 .*: 0 added, 0 removed, 1 changed$' diff.txt || fail "not one glyph changed: $(cat diff.txt)"
grep -q '^  changed 0x0041: 1 pixel$' diff.txt || fail "not one pixel of 0x0041: $(cat diff.txt)"
pluses=$(grep -E '^      [.#+-]+$' diff.txt | tr -cd '+' | wc -c)
minuses=$(grep -E '^      [.#+-]+$' diff.txt | tr -cd '-' | wc -c)
[ "$pluses" = 1 ] && [ "$minuses" = 0 ] || fail "the picture shows $pluses set and $minuses cleared: $(cat diff.txt)"
# The drawn pixel is at the glyph's (px, py): the + in row py, column px.
row=$(grep -E '^      [.#+-]+$' diff.txt | sed -n "$((py + 1))p" | tr -d ' ')
[ "${row:$px:1}" = + ] || fail "the changed pixel is not at ($px, $py): $(cat diff.txt)"

# A point right of the width of 'A' (7 in a 9-wide cell) is refused naming the glyph;
# --fit widens the glyph to hold it.
[ "$width" -lt "$cellWidth" ] || fail "glyph 0x41 fills its cell; the test needs a narrower one"
convert "$sheet" -fill black -draw "point $((x + cellWidth - 1)),$((y + 2))" wide.png
if "$tool" import S.DAT --font 0 wide.png --out wide.DAT > out.txt 2> err.txt; then
  fail "a pixel right of the width was taken"
fi
grep -q 'glyph 0x0041 has ink at .*, right of its width' err.txt || fail "refusal: $(cat err.txt)"
"$tool" import S.DAT --font 0 wide.png --fit --out wide.DAT > out.txt || fail "--fit refused: $(cat out.txt)"
grep -q "^fit: glyph 0x0041: widened from $width to $cellWidth" out.txt || fail "fit: $(cat out.txt)"
"$tool" diff S.DAT wide.DAT > diff.txt || true
grep -q "changed 0x0041: width $width -> $cellWidth, 1 pixel" diff.txt || fail "widened: $(cat diff.txt)"

# A point on the separator left of the cell is refused naming where; --fit ignores it.
convert "$sheet" -fill black -draw "point $((x - 1)),$((y + 2))" sep.png
if "$tool" import S.DAT --font 0 sep.png --out sep.DAT > out.txt 2> err.txt; then
  fail "a pixel on a separator was taken"
fi
grep -q "the pixel at ($((x - 1)), $((y + 2))) on a separator beside glyph 0x0041 was changed" err.txt ||
  fail "refusal: $(cat err.txt)"
"$tool" import S.DAT --font 0 sep.png --fit --out sep.DAT > out.txt || fail "--fit refused: $(cat out.txt)"
grep -q '^fit: 1 changed pixels outside the cells ignored' out.txt || fail "fit: $(cat out.txt)"
"$tool" diff S.DAT sep.DAT > diff.txt || fail "an ignored pixel changed the store: $(cat diff.txt)"

echo "PASS: sheets round trip through ImageMagick; a drawn point is that pixel"
