#!/usr/bin/env bash
# Code maps and chosen codes end to end, judged by Python's codecs and map_check.py's own
# reading of the files: import --map --only of a console font's letters into the sample,
# each glyph against the PSF's own, the rest of the store untouched; export --map as BDF
# and PSF, each code written as the character cp850 gives it; import --map koi8-r of
# Cyrillic code points; render --text after an import finds é; and the refusals.
#
# Usage: map_test.sh FONTBLOCK-TOOL MAP-CHECK-SCRIPT
# Exits 77 (a skip) when the console fonts are missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
check=$2
consolefonts=/usr/share/consolefonts
fixed13=$consolefonts/Lat15-Fixed13.psf.gz
vga8=$consolefonts/Lat15-VGA8.psf.gz

missing=()
for f in "$fixed13" "$vga8"; do [ -e "$f" ] || missing+=("$f"); done
skip_if_missing "scripts/setup.sh installs console-setup-linux" "${missing[@]}"

enter_work
"$tool" sample S.DAT > /dev/null

# é, ä (in the sample's font 0), ñ, ¢, ß (not in it), and ⌐, which the console font lacks.
python3 "$check" absent "$fixed13" cp437 0xA9 || fail "the console font has ⌐ after all"
run 0 import S.DAT --font 0 "$fixed13" --map cp437 --only 0x82,0x84,0xA4,0x9B,0xE1,0xA9 --out A.DAT
grep -q "^map cp437: [0-9]* glyphs left out, their code points not in the map (U+" out.txt ||
  fail "no map line: $(cat out.txt)"
grep -qx "import: 2 replaced, 3 added" out.txt || fail "no summary: $(cat out.txt)"
grep -qx "fontblock-tool: warning: 1 code of --only not in $fixed13: 0x00A9" err.txt ||
  fail "no warning for 0xA9: $(cat err.txt)"
run 0 export A.DAT --format bdf --font 0 out
python3 "$check" taken "$fixed13" cp437 out/font0.bdf 0x82 0x84 0xA4 0x9B 0xE1 ||
  fail "the glyphs taken differ from the console font's"
# Nothing else of the store changed: the diff names exactly the codes taken.
run 1 diff S.DAT A.DAT --json
python3 - out.txt << 'PY' || fail "the import changed more than the codes taken"
import json, sys
d = json.load(open(sys.argv[1]))
f0, rest = d["fonts"][0], d["fonts"][1:]
assert f0["name"]["a"] == f0["name"]["b"], f0["name"]
assert sorted(g["code"] for g in f0["added"]) == [0x9B, 0xA4, 0xE1], f0["added"]
assert sorted(g["code"] for g in f0["changed"]) == [0x82, 0x84], f0["changed"]
assert f0["removed"] == [], f0["removed"]
assert all(f["same"] for f in rest), rest
PY
run 0 import S.DAT --font 0 "$fixed13" --map cp437 --only 0x82,0xE1 --out J.DAT --json
python3 -c 'import json,sys; j=json.loads(open("out.txt").read())
assert (j["glyphsChanged"], j["replaced"], j["added"], j["missing"]) == (2, 1, 1, 0), j
assert j["leftOut"] > 0, j' || fail "JSON result: $(cat out.txt)"

# A 13-row font joins the 8-row font 1 only with --fit, which cuts the glyphs taken.
run 1 import S.DAT --font 1 "$fixed13" --map cp437 --only 0x82 --out B.DAT
grep -q "taller than the 8 rows of the font its glyphs join (--fit " err.txt || fail "$(cat err.txt)"
run 0 import S.DAT --font 1 "$fixed13" --map cp437 --only 0x82 --fit --out B.DAT
grep -q "^fit: font height 13 made 8 by cutting" out.txt || fail "no cut: $(cat out.txt)"
run 0 info B.DAT
grep -q '^Font 1 .*heights 8; ' out.txt || fail "font 1 is no longer 8 rows: $(cat out.txt)"

# Export --map: the sample's codes as cp850 and KOI8-R give their characters, in BDF and
# PSF.
run 0 export S.DAT --format bdf raw
for pair in cp850:cp850 koi8-r:koi8_r; do
  map=${pair%:*}
  run 0 export S.DAT --format bdf --map "$map" "$map"
  for f in 0 1 2 3; do
    kept=$(python3 "$check" exported "${pair#*:}" "raw/font$f.bdf" "$map/font$f.bdf") ||
      fail "font $f's BDF export through $map"
    for code in $kept; do
      grep -q "font $f: .* not in map $map, written as they are: .*$code" err.txt ||
        fail "no warning for $code: $(cat err.txt)"
    done
  done
done
run 0 export S.DAT --format psf --font 1 --width 8 --map cp850 psf
python3 "$check" psftable cp850 raw/font1.bdf psf/font1.psf || fail "the PSF export's table"

# Import --map koi8-r: each Cyrillic letter at the code KOI8-R gives it, U+0100 left out.
python3 "$check" cyrillic cyr.bdf
run 0 import S.DAT --font 3 cyr.bdf --map koi8-r --out K.DAT
grep -qx "map koi8-r: 1 glyph left out, their code points not in the map (U+0100)" out.txt ||
  fail "no map line: $(cat out.txt)"
run 0 export K.DAT --format bdf --font 3 koi
python3 "$check" recoded koi8_r koi/font3.bdf || fail "the KOI8-R codes"
# A map file of the user's own.
printf '0x41 U+0416  # Zhe\n0x42 U+0100\n' > my.map
run 0 import S.DAT --font 3 cyr.bdf --map my.map --out M.DAT
run 0 info M.DAT
grep -q '^Font 3 .*: 2 glyphs in' out.txt || fail "the map file's import: $(cat out.txt)"

# The worked example: font 1 has no é until a console font comes in through cp437.
run 0 render S.DAT before.png --font 1 --text café
grep -q "font 1 has no glyph for .*0x0082" err.txt || fail "font 1 had é: $(cat err.txt)"
run 0 import S.DAT --font 1 "$vga8" --map cp437 --fit --out W.DAT
run 0 render W.DAT text.png --font 1 --text café
[ ! -s err.txt ] || fail "render warned: $(cat err.txt)"
run 0 render W.DAT codes.png --font 1 --codes 0x63,0x61,0x66,0x82
cmp -s text.png codes.png || fail "café is not drawn as 0x63 0x61 0x66 0x82"
run 0 render W.DAT mapped.png --font 1 --text café --map cp437
cmp -s text.png mapped.png || fail "--map cp437 types otherwise than the default"
run 0 render W.DAT u.png --font 1 --text é --map unicode
grep -q "font 1 has no glyph for 0x00E9" err.txt || fail "unicode did not type U+00E9: $(cat err.txt)"
# In cp1252, € is 0x80, which font 1 now holds (Ç, as cp437 has it).
run 0 render W.DAT k.png --font 1 --text "a€" --map cp1252
[ ! -s err.txt ] || fail "cp1252 typed a missing code: $(cat err.txt)"
run 0 render W.DAT k-codes.png --font 1 --codes 0x61,0x80
cmp -s k.png k-codes.png || fail "a€ in cp1252 is not drawn as 0x61 0x80"
run 0 render W.DAT k.png --font 1 --text "Жé" --map koi8-r
grep -qx "fontblock-tool: warning: map koi8-r has no code for U+00E9; left out" err.txt ||
  fail "no warning for é: $(cat err.txt)"

# Refusals: usage errors, with status 2, and the target's *.new never written.
run 0 export S.DAT --format sheet --font 0 sheet
echo 'not a map' > my.bad
while IFS='|' read -r words args; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  run 2 $args
  grep -qF -- "$words" err.txt || fail "$args: $(cat err.txt)"
done << 'CASES'
--map takes one of unicode, cp437, cp850,|import S.DAT --font 0 cyr.bdf --map cp-437
or a map file; no file nosuch|render S.DAT r.png --font 0 --text a --map nosuch
my.bad line 1:|import S.DAT --font 0 cyr.bdf --map my.bad
--only takes a code from 0 to 65535|import S.DAT --font 0 cyr.bdf --only 0x41,,0x42
--only takes a code from 0 to 65535|import S.DAT --font 0 cyr.bdf --only 0x42-0x41
--map goes with --format bdf and psf|export S.DAT --format png --map cp437 png
--map goes with --format bdf and psf|export S.DAT --format sheet --map cp437 png
--map goes with font files of Unicode code points|import S.DAT --font 0 sheet/font0.sheet.png --map cp437
--map goes with --text|render S.DAT r.png --font 0 --codes 0x41 --map cp437
CASES
[ ! -e S.DAT.new ] || fail "a refused import wrote S.DAT.new"
# --only from a sheet: font 0's 0x41 and 0x82 join font 3 as they are, nothing else moves.
run 0 import S.DAT --font 3 sheet/font0.sheet.png --only 0x41,0x82 --out H.DAT
run 1 diff S.DAT H.DAT --json
python3 - out.txt << 'PY' || fail "the sheet's import changed more than the codes taken"
import json, sys
d = json.load(open(sys.argv[1]))
f3 = d["fonts"][3]
taken = sorted([g["code"] for g in f3["added"]] + [g["code"] for g in f3["changed"]])
assert taken == [0x41, 0x82], f3
assert f3["removed"] == [] and all(f["same"] for f in d["fonts"][:3]), d
PY
# None of the codes asked for: refused, with the font file named.
run 1 import S.DAT --font 0 cyr.bdf --only 0x41
grep -qx "fontblock-tool: cyr.bdf: no glyph of the codes asked for" err.txt || fail "$(cat err.txt)"
echo "map end-to-end: ok"
