#!/usr/bin/env bash
# End to end through the real binary: glyph transform, copy and restore, each result
# read back with `info --json` and `diff`; and the "work on a copy, diff, keep or throw
# away" recipe of the README.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
enter_work

# glyph FONT CODE FILE: the glyph's JSON record, as "width heightCode row0,row1,...".
glyph() {
  "$tool" info --json "$3" | /usr/bin/python3 -c '
import json, sys
font, code = int(sys.argv[1]), int(sys.argv[2], 0)
for g in json.load(sys.stdin)["fonts"][font]["glyphs"]:
    if g["code"] == code:
        print(g["width"], g["heightCode"], ",".join(str(r) for r in g["rows"]))
        break
else:
    print("none")' "$1" "$2"
}
# same A B: the stores of A and B must be alike (diff status 0).
same() { "$tool" diff "$1" "$2" > diff.txt || fail "$1 and $2 differ: $(cat diff.txt)"; }
differ() {
  set +e; "$tool" diff "$1" "$2" > diff.txt; local s=$?; set -e
  [ "$s" -eq 1 ] || fail "diff $1 $2 ended with $s, expected 1"
}

"$tool" sample S.DAT
before=$(sha256sum S.DAT)

# Pairs that undo each other: the store comes back.
for ops in "flip-h flip-h" "flip-v flip-v" "invert invert"; do
  # shellcheck disable=SC2086
  "$tool" glyph S.DAT --font 0 transform all $ops --out pair.DAT > /dev/null
  same S.DAT pair.DAT
done
# The sample's glyphs are cut to their ink at the left: a shift left and back loses
# their first column, and says so.
"$tool" glyph S.DAT --font 2 transform all shift-left shift-right --out shift.DAT > out.txt
grep -q "^lost: 0x0041: shift-left 1 pushed out " out.txt || fail "no lost line: $(cat out.txt)"
differ S.DAT shift.DAT

# One glyph: invert, then read the rows back.
"$tool" glyph S.DAT --font 0 transform 0x41 invert --out inv.DAT > out.txt
[ "$(tail -1 out.txt)" = "inv.DAT" ] || fail "the written name is not the last line: $(cat out.txt)"
read -r w h rows < <(glyph 0 0x41 S.DAT)
read -r w2 h2 rows2 < <(glyph 0 0x41 inv.DAT)
inverted=$(/usr/bin/python3 -c '
import sys
w, rows = int(sys.argv[1]), [int(r) for r in sys.argv[2].split(",")]
print(",".join(str(r ^ ((1 << w) - 1)) for r in rows))' "$w" "$rows")
[ "$w2 $h2" = "$w $h" ] || fail "invert changed the size"
[ "$rows2" = "$inverted" ] || fail "invert gave $rows2, expected $inverted"
differ S.DAT inv.DAT
grep -q "changed 0x0041" diff.txt || fail "diff does not show 0x0041: $(cat diff.txt)"

# Bold widens by one; the default output is the target's *.new.
"$tool" glyph S.DAT --font 0 transform 0x41 bold > /dev/null
[ "$(glyph 0 0x41 S.new | cut -d' ' -f1)" -eq $((w + 1)) ] || fail "bold did not widen 0x41"
[ "$(sha256sum S.DAT)" = "$before" ] || fail "the target changed"

# Copy: font 0's capitals into font 3 (13 rows both) replace or add, as they are.
"$tool" glyph S.DAT --font 3 copy 0x41-0x43 --from S.DAT --from-font 0 --out cp.DAT > out.txt
grep -q "^copy: " out.txt || fail "no copy line: $(cat out.txt)"
for code in 0x41 0x42 0x43; do
  [ "$(glyph 3 $code cp.DAT)" = "$(glyph 0 $code S.DAT)" ] || fail "copied $code differs"
done
# From a dump, into the 8-row font: refused, then cropped with --fit.
"$tool" dump S.DAT > /dev/null
set +e; "$tool" glyph S.DAT --font 1 copy 0x61 --from S.ppm --from-font 0 --out fit.DAT \
  > out.txt 2> err.txt; status=$?; set -e
[ "$status" -eq 1 ] || fail "a taller glyph was not refused ($status)"
grep -q "Glyph 0x0061 is 13 rows high" err.txt || fail "the refusal does not name it: $(cat err.txt)"
[ ! -e fit.DAT ] || fail "a refused copy wrote a file"
"$tool" glyph S.DAT --font 1 copy 0x61 --from S.ppm --from-font 0 --fit --out fit.DAT > out.txt
grep -q "^fit: 0x0061" out.txt || fail "no fit line: $(cat out.txt)"
[ "$(glyph 1 0x61 fit.DAT | cut -d' ' -f2)" -eq 6 ] || fail "the fitted glyph is not 8 rows"

# Restore takes one glyph back, from the target or from its dump.
"$tool" glyph inv.DAT --font 0 restore 0x41 --from S.DAT --out back.DAT > out.txt
grep -q "^restore 0x0041: restored" out.txt || fail "$(cat out.txt)"
same S.DAT back.DAT
"$tool" glyph cp.DAT --font 3 restore 0x41 --from S.ppm --out back3.DAT > /dev/null
[ "$(glyph 3 0x41 back3.DAT)" = "$(glyph 3 0x41 S.DAT)" ] || fail "restore from the dump"

# The recipe: work on a copy, diff, keep or throw away.
cp S.DAT work.DAT
"$tool" glyph work.DAT --font 0 transform 0x42 shift-up 2 > /dev/null
differ work.DAT work.new
mv work.new work.DAT  # keep
"$tool" glyph work.DAT --font 0 transform 0x42 clear > /dev/null
rm work.new           # throw away
"$tool" glyph work.DAT --font 0 restore 0x42 --from S.DAT > /dev/null
same S.DAT work.new
echo "glyph transform, copy and restore work end to end"
