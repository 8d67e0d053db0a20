#!/usr/bin/env bash
# Export and import checked against other tools: every exported BDF file opens in
# FontForge with no warning and the glyphs FontForge holds (count, codes, widths, set
# pixels) are the sample's; it compiles with X's bdftopcf without a warning and pcf2bdf
# gives the same glyphs back; the misc-fixed fonts of xfonts-base import into the
# sample glyph for glyph; export then import of each font gives back the store and
# the file `rebuild` writes; and glyphs whose height code differs from their font's
# keep it through FontForge and through bdftopcf and pcf2bdf, and X's ucs2any reads
# their file.
#
# Usage: interchange_test.sh FONTBLOCK-TOOL BDF-COMPARE-SCRIPT
# Exits 77 (a skip) when a peer tool is missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
compare=$2
misc=/usr/share/fonts/X11/misc

missing=()
for t in fontforge bdftopcf pcf2bdf ucs2any python3 /usr/bin/python3 timeout; do command -v "$t" > /dev/null || missing+=("$t"); done
for f in 4x6 5x8 6x13; do [ -e "$misc/$f-ISO8859-1.pcf.gz" ] || missing+=("$misc/$f-ISO8859-1.pcf.gz"); done
skip_if_missing "scripts/setup.sh installs fontforge-nox, xfonts-utils, pcf2bdf, xfonts-base" "${missing[@]}"

enter_work

"$tool" sample S.DAT
"$tool" rebuild S.DAT > /dev/null && mv S.new ref.new
"$tool" info --json S.DAT > sample.json
"$tool" export S.DAT --format bdf bdf > /dev/null
for f in 0 1 2 3; do [ -s "bdf/font$f.bdf" ] || fail "export wrote no bdf/font$f.bdf"; done

# Round trip: each font exported and imported again gives the store and file back.
for f in 0 1 2 3; do
  "$tool" import S.DAT --font "$f" "bdf/font$f.bdf" --out "rt$f.DAT" > /dev/null
  cmp -s "rt$f.DAT" ref.new || fail "font $f: export + import differs from rebuild's output"
  "$tool" diff S.DAT "rt$f.DAT" > diff.txt || fail "font $f: export + import changed the store: $(cat diff.txt)"
done
"$tool" import S.DAT --font 3 bdf/font3.bdf > /dev/null
cmp -s S.new ref.new || fail "import without --out did not write S.new as rebuild does"

# FontForge opens each file without a word on standard error, holds every glyph, and
# writes its strike back as BDF: that file must hold the sample's glyphs.
mkdir ff
for f in 0 1 2 3; do
  timeout 300 fontforge -quiet -lang=py -c '
import fontforge, sys
font = fontforge.open(sys.argv[1])
glyphs = sorted((g for g in font.glyphs() if g.encoding >= 0), key=lambda g: g.encoding)
print(len(glyphs), " ".join(str(g.encoding) for g in glyphs))
font.generate(sys.argv[2], bitmap_type="bdf")
' "bdf/font$f.bdf" "ff/font$f." > ff.out 2> ff.err || fail "FontForge failed on font$f.bdf: $(cat ff.err)"
  # The start-up lines FontForge prints (the graphical build adds two of its own) are not
  # warnings about the file.
  if grep -v -E '^(Program root: |PythonUI_Init\(\)$|copyUIMethodsToBaseTable\(\)$)' ff.err | grep -q .; then
    fail "FontForge warned on font$f.bdf: $(cat ff.err)"
  fi
  expected=$(python3 -c 'import json,sys; g=json.load(open(sys.argv[1]))["fonts"][int(sys.argv[2])]["glyphs"]
print(len(g), " ".join(str(x["code"]) for x in sorted(g, key=lambda x: x["code"])))' sample.json "$f")
  [ "$(cat ff.out)" = "$expected" ] || fail "FontForge holds other glyphs for font $f: $(head -c 200 ff.out)"
  written=$(ls ff/font$f-*.bdf)
  python3 "$compare" "$written" sample.json "$f" > /dev/null || fail "FontForge's copy of font $f: $(python3 "$compare" "$written" sample.json "$f")"
  "$tool" import S.DAT --font "$f" "$written" --out "ff$f.DAT" > /dev/null
  "$tool" diff S.DAT "ff$f.DAT" > diff.txt || fail "FontForge's copy of font $f imports differently: $(cat diff.txt)"
done

# bdftopcf compiles each file without a warning; pcf2bdf of the result has the same
# glyphs, and imports back to the same store.
for f in 0 1 2 3; do
  bdftopcf -o "font$f.pcf" "bdf/font$f.bdf" 2> pcf.err || fail "bdftopcf failed on font$f.bdf: $(cat pcf.err)"
  [ ! -s pcf.err ] || fail "bdftopcf warned on font$f.bdf: $(cat pcf.err)"
  pcf2bdf -o "back$f.bdf" "font$f.pcf"
  python3 "$compare" "back$f.bdf" sample.json "$f" > /dev/null || fail "pcf2bdf of font$f.pcf: $(python3 "$compare" "back$f.bdf" sample.json "$f")"
  "$tool" import S.DAT --font "$f" "back$f.bdf" --out "pcf$f.DAT" > /dev/null
  "$tool" diff S.DAT "pcf$f.DAT" > diff.txt || fail "font $f through PCF imports differently: $(cat diff.txt)"
done

# Real fonts made by others, each into the sample font of its height; the other three
# fonts stay as they were.
for pair in 6x13:0 5x8:1 4x6:2; do
  name=${pair%:*} f=${pair#*:}
  pcf2bdf -o "$name.bdf" "$misc/$name-ISO8859-1.pcf.gz"
  "$tool" import S.DAT --font "$f" "$name.bdf" --out "$name.DAT" > import.out || fail "import of $name: $(cat import.out)"
  "$tool" info --json "$name.DAT" > "$name.json"
  python3 "$compare" "$name.bdf" "$name.json" "$f" --ordered --count 223 > /dev/null ||
    fail "$name imported: $(python3 "$compare" "$name.bdf" "$name.json" "$f" --ordered --count 223)"
  set +e
  "$tool" diff S.DAT "$name.DAT" > diff.txt
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "diff of the sample and $name.DAT ended with $status, expected 1"
  [ "$(grep -c ': same, ' diff.txt)" -eq 3 ] || fail "importing $name into font $f changed other fonts: $(cat diff.txt)"
done

# Glyphs with a height code of their own: "A" has code 170 in a font of 169 (the same
# height), "B" code 197 (6 of the font's 13 rows). Other editors drop the comment that
# holds it, and FontForge crops each box to its ink; the glyph's name keeps the code.
mkdir own
/usr/bin/python3 - bdf/font0.bdf own/in.bdf <<'PY'
import sys
out, glyph, skip = [], None, 0
for line in open(sys.argv[1]).read().split("\n"):
    w = line.split()
    if skip:
        skip -= 1
        continue
    if w and w[0] == "STARTCHAR":
        glyph = w[1]
    if w and w[0] == "BBX" and glyph == "uni0042":
        line = f"BBX {w[1]} 6 0 7"
    if w and w[0] == "ENDCHAR" and glyph == "uni0042":
        out = out[:len(out) - 7]  # rows 7 to 13 of the 13
    out.append(line)
    if w and w[0] == "ENCODING" and glyph in ("uni0041", "uni0042"):
        out.append("COMMENT fontblock heightCode " + ("170" if glyph == "uni0041" else "197"))
open(sys.argv[2], "w").write("\n".join(out))
PY
"$tool" import S.DAT --font 0 own/in.bdf --out own.DAT > /dev/null || fail "import of own/in.bdf failed"
"$tool" info --json own.DAT > own.json
grep -q '"heightCode": 197' own.json || fail "own.DAT holds no glyph of height code 197"
"$tool" export own.DAT --format bdf own/out --font 0 > /dev/null
grep -q '^STARTCHAR uni0042.hc197$' own/out/font0.bdf || fail "the exported name of B carries no height code"
# shellcheck disable=SC2016 # $1 and $2 are FontForge's script arguments
timeout 300 fontforge -lang=ff -c 'Open($1); Generate($2)' own/out/font0.bdf own/ff.bdf > ff.out 2> ff.err ||
  fail "FontForge failed on own/out/font0.bdf: $(cat ff.err)"
if grep -v -E '^(Copyright|Program root: |PythonUI_Init\(\)$|copyUIMethodsToBaseTable\(\)$| License | with many parts | Version: | Based on sources )' ff.err | grep -q .; then
  fail "FontForge warned on own/out/font0.bdf: $(cat ff.err)"
fi
"$tool" import S.DAT --font 0 own/ff-13.bdf --out own-ff.DAT > /dev/null || fail "import of FontForge's copy failed"
"$tool" diff own.DAT own-ff.DAT > diff.txt || fail "height codes lost through FontForge: $(cat diff.txt)"
bdftopcf -o own/font0.pcf own/out/font0.bdf 2> pcf.err || fail "bdftopcf failed on own/out/font0.bdf: $(cat pcf.err)"
pcf2bdf -o own/back.bdf own/font0.pcf
"$tool" import S.DAT --font 0 own/back.bdf --out own-pcf.DAT > /dev/null
"$tool" diff own.DAT own-pcf.DAT > diff.txt || fail "height codes lost through PCF: $(cat diff.txt)"
"$tool" import S.DAT --font 0 own/font0.pcf --out own-pcf-direct.DAT > /dev/null
"$tool" diff own.DAT own-pcf-direct.DAT > diff.txt ||
  fail "height codes lost through PCF read directly: $(cat diff.txt)"
# ucs2any (mapping tables are lines of code, Unicode code point and a comment) copies
# the glyphs into another encoding; a comment before a glyph's ENCODING makes it abort.
printf '0x41\t0x0041\t# A\n0x42\t0x0042\t# B\n' > own/map.txt
(cd own && ucs2any out/font0.bdf map.txt ISO8859-1 > ucs.out 2>&1) || fail "ucs2any failed: $(cat own/ucs.out)"
[ "$(grep -c '^STARTCHAR' own/font0-ISO8859-1.bdf)" -eq 2 ] || fail "ucs2any did not copy A and B: $(cat own/ucs.out)"

echo "interchange: round trips, FontForge, bdftopcf/pcf2bdf, ucs2any, own height codes and misc-fixed imports all match"
