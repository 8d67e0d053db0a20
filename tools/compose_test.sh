#!/usr/bin/env bash
# End to end through the real binary: glyph compose on the sample, its glyphs checked
# against Python's unicodedata and a placement of the checker's own (compose_check.py),
# the sample's own accented letters, `diff` and `render`.
#   compose_test.sh FONTBLOCK_TOOL COMPOSE_CHECK_PY
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
check=$2
enter_work

# run EXPECTED_STATUS ARGS...: runs the tool, its output in out.txt and err.txt.
run() {
  local want=$1
  shift
  set +e; "$tool" "$@" > out.txt 2> err.txt; local s=$?; set -e
  [ "$s" -eq "$want" ] || fail "$* ended with $s, expected $want: $(cat out.txt err.txt)"
}

"$tool" sample S.DAT

# The sample's font 0 has é and è: they are left alone without --replace.
run 1 glyph S.DAT --font 0 compose 0x82,0x8A --map cp437
[ "$(cat out.txt)" = "compose 0x0082: the font has a glyph for é already; --replace replaces it
compose 0x008A: the font has a glyph for è already; --replace replaces it
compose: 0 composed (0 replaced, 0 added), 2 left out" ] || fail "unexpected lines: $(cat out.txt)"
[ "$(cat err.txt)" = "fontblock-tool: Font 0: no glyph was composed, nothing was written" ] ||
  fail "unexpected failure line: $(cat err.txt)"
[ ! -e S.new ] || fail "nothing was composed, yet S.new was written"

# With --replace: è composed of e and ` is the sample's own è, pixel for pixel; é is
# made with ', as the font has no ´, so it differs from the sample's.
run 0 glyph S.DAT --font 0 compose 0x82,0x8A --map cp437 --replace --out r.DAT
[ "$(cat out.txt)" = "compose 0x0082: é from e (0x0065) and ' (0x0027), replaced
compose 0x008A: è from e (0x0065) and \` (0x0060), replaced
compose: 2 composed (2 replaced, 0 added), 0 left out
r.DAT" ] || fail "unexpected lines: $(cat out.txt)"
set +e; "$tool" diff S.DAT r.DAT > diff.txt; s=$?; set -e
[ "$s" -eq 1 ] || fail "diff ended with $s"
grep -q "0 added, 0 removed, 1 changed" diff.txt || fail "not one glyph changed: $(cat diff.txt)"
grep -q "changed 0x0082" diff.txt || fail "é did not change: $(cat diff.txt)"
for file in S.DAT r.DAT; do
  "$tool" render "$file" "$file.png" --font 0 --codes 0x8A > /dev/null
done
cmp -s S.DAT.png r.DAT.png || fail "the composed è does not render as the sample's"

# Every accented letter of code page 437 at once, checked by Python: what it reports,
# the base and marks, and every pixel of each glyph composed.
"$tool" glyph S.DAT --font 0 compose all --json --out all.DAT > all.json
"$tool" info --json S.DAT > before.json
"$tool" info --json all.DAT > after.json
/usr/bin/python3 "$check" before.json after.json all.json cp437 0 ||
  fail "the composed glyphs do not check: $(cat all.json)"
grep -q '"code":"0x0090","reason":"no room above E for the acute accent"' all.json ||
  fail "É is not left out for room: $(cat all.json)"
grep -q '"code":"0x00A4","character":"U+00F1"' all.json || fail "ñ was not composed"

# --map unicode takes codes as code points: é is added at 0xE9, in code order.
run 0 glyph S.DAT --font 0 compose 0xE9 --map unicode --out u.DAT
"$tool" info --json u.DAT | /usr/bin/python3 -c '
import json, sys
codes = [g["code"] for g in json.load(sys.stdin)["fonts"][0]["glyphs"]]
assert 0xE9 in codes and codes == sorted(codes), codes' || fail "0xE9 not added in code order"

# A map file: é at 0xE9, its parts wherever the file says. The output may not be it.
printf '0xE9 U+00E9\n0x65 U+0065\n0x27 U+0027  # the apostrophe\n' > mine.map
run 0 glyph S.DAT --font 0 compose 0xE9 --map mine.map --out m.DAT
grep -q "^compose 0x00E9: é from e (0x0065) and ' (0x0027)$" out.txt || fail "$(cat out.txt)"
run 1 glyph S.DAT --font 0 compose 0xE9 --map mine.map --out mine.map
grep -q "0x27 U+0027" mine.map || fail "the map file was written over"

# A dump as the target, written to --out as a dump again.
"$tool" dump S.DAT > /dev/null
run 0 glyph S.ppm --font 0 compose 0xA4 --out d.ppm
"$tool" info d.ppm | grep -q "^Dump file:" || fail "d.ppm is no dump"

# What cannot be composed, and what the command line cannot take.
run 1 glyph S.DAT --font 0 compose 0x41
grep -q "^compose 0x0041: A has no decomposition$" out.txt || fail "$(cat out.txt)"
run 2 glyph S.DAT --font 0 compose 0x82,x
grep -q "compose takes a code from 0 to 65535 .*, not 0x82,x$" err.txt || fail "$(cat err.txt)"
run 2 glyph S.DAT --font 0 compose 0x82 --map cp43
grep -q -- "--map takes one of unicode, cp437, .* or a map file; no file cp43$" err.txt ||
  fail "$(cat err.txt)"
run 1 glyph S.DAT --font 0 compose 0x41 --json
[ "$(cat out.txt)" = '{"composed":[],"leftOut":[{"code":"0x0041","reason":"A has no decomposition"}]}' ] ||
  fail "not one JSON line: $(cat out.txt)"
echo "compose: ok"
