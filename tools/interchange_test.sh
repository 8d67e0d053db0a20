#!/usr/bin/env bash
# Export and import checked against other tools: every exported BDF file opens in
# FontForge with no warning and the glyphs FontForge holds (count, codes, widths, set
# pixels) are the sample's; it compiles with X's bdftopcf without a warning and pcf2bdf
# gives the same glyphs back; the misc-fixed fonts of xfonts-base import into the
# sample glyph for glyph; and export then import of each font gives back the store and
# the file `rebuild` writes.
#
# Usage: interchange_test.sh FONTBLOCK-TOOL BDF-COMPARE-SCRIPT
# Exits 77 (a skip) when a peer tool is missing, except under CI, where it fails.
set -euo pipefail
tool=$1
compare=$2
misc=/usr/share/fonts/X11/misc

missing=()
for t in fontforge bdftopcf pcf2bdf python3 timeout; do command -v "$t" > /dev/null || missing+=("$t"); done
for f in 4x6 5x8 6x13; do [ -e "$misc/$f-ISO8859-1.pcf.gz" ] || missing+=("$misc/$f-ISO8859-1.pcf.gz"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: missing ${missing[*]} (scripts/setup.sh installs fontforge-nox, xfonts-utils, pcf2bdf, xfonts-base)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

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

echo "interchange: round trips, FontForge, bdftopcf/pcf2bdf and misc-fixed imports all match"
