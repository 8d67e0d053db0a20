#!/usr/bin/env bash
# TrueType and OpenType import checked against FreeType and otf2bdf:
# - DejaVu Sans Mono at 11, 12 and 13 pixels, imported with --fit, is FreeType's own
#   monochrome render of each of its 800 lowest codes (tools/sfnt_compare.py), with only
#   what the report says --fit changed;
# - otf2bdf's BDF of it at 12 pixels imports with the same codes and widths, glyph by
#   glyph (its pixels differ where FreeType's normal hinting, which otf2bdf renders
#   with, differs from the monochrome hinting the import renders with, and where
#   otf2bdf places a glyph a row off; the count alike is printed);
# - a bitmap-only OTB that FontForge makes of the import's BDF export imports back to
#   the same font (`diff` exits 0).
#
# Usage: sfnt_peers_test.sh FONTBLOCK-TOOL SFNT-COMPARE-SCRIPT
# Exits 77 (a skip) when a peer is missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
compare=$(realpath "$2")
python=/usr/bin/python3
mono=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

missing=()
[ -x "$python" ] && "$python" -c 'import freetype' 2> /dev/null || missing+=("python3-freetype")
[ -e "$mono" ] || missing+=("fonts-dejavu-core ($mono)")
for t in otf2bdf fontforge; do command -v "$t" > /dev/null || missing+=("$t"); done
skip_if_missing "scripts/setup.sh installs python3-freetype, fonts-dejavu-core, otf2bdf, fontforge-nox" "${missing[@]}"

enter_work --shm
roomy_sample S.DAT

# The rows --fit cut from the top of the font, by the report in file $1.
cutTop() {
  sed -n 's/^fit: font height [0-9]* made 13 by cutting \([0-9]*\) rows\{0,1\} at the top.*/\1/p' "$1" | grep . || echo 0
}

for px in 11 12 13; do
  "$tool" import S.DAT --font 0 "$mono" --size "$px" --fit --out "d$px.DAT" > "d$px.out" ||
    fail "DejaVu Sans Mono at $px px is refused with --fit"
  "$tool" export "d$px.DAT" --format bdf "d$px" > /dev/null
  "$python" "$compare" "$mono" "$px" "$(cutTop "d$px.out")" "d$px/font0.bdf" "d$px.out" > "c$px.txt" ||
    fail "DejaVu Sans Mono at $px px imports otherwise than FreeType renders it: $(cat "c$px.txt")"
  echo "sfnt: DejaVu Sans Mono at $px px (FreeType): $(cat "c$px.txt")"
done

# otf2bdf's font is a row shorter at the top (it rounds the ascender, FreeType's size
# rounds it up): the direct import cut by that row has the same cell.
# (otf2bdf's exit status is no guide: it ends 8 after writing the whole font.)
otf2bdf -p 12 -r 72 -o peer.bdf "$mono" 2> otf2bdf.err || true
[ "$(tail -n 1 peer.bdf)" = ENDFONT ] || fail "otf2bdf wrote no font: $(cat otf2bdf.err)"
"$tool" import S.DAT --font 0 "$mono" --size 12 --fit --crop-top 1 --out a.DAT > a.out
"$tool" import S.DAT --font 0 peer.bdf --fit --out b.DAT > b.out
"$tool" export a.DAT --format bdf a > /dev/null
"$tool" export b.DAT --format bdf b > /dev/null
"$python" -c '
import sys
sys.path.insert(0, sys.argv[1])
from fontcheck import read_bdf
from sfnt_compare import fit_changes
_, a, _ = read_bdf(sys.argv[2])
_, b, _ = read_bdf(sys.argv[3])
if sorted(a) != sorted(b):
    sys.exit(f"codes differ: {sorted(set(a) ^ set(b))[:5]}")
# A glyph --fit widened to hold its ink has the width of its pixels.
widened = set(fit_changes(sys.argv[4])) | set(fit_changes(sys.argv[5]))
widths = [c for c in a if c not in widened and a[c]["width"] != b[c]["width"]]
if widths:
    sys.exit(f"widths differ: {widths[:5]}")
alike = sum(a[c]["pixels"] == b[c]["pixels"] for c in a)
print(f"sfnt: DejaVu Sans Mono at 12 px (otf2bdf): {len(a)} glyphs, codes and widths alike, pixels alike {alike}")
' "$(dirname "$compare")" a/font0.bdf b/font0.bdf a.out b.out || fail "the import of otf2bdf's BDF differs"

# A bitmap-only SFNT of one strike needs no --size; another size is refused.
fontforge -lang=ff -c 'Open($1); Generate($2)' a/font0.bdf strike.otb > /dev/null 2> fontforge.err ||
  fail "FontForge made no OTB: $(cat fontforge.err)"
"$tool" import S.DAT --font 0 strike.otb --out o.DAT > /dev/null || fail "the OTB is refused"
"$tool" diff a.DAT o.DAT > diff.txt || fail "the OTB imports otherwise: $(grep -v ': same' diff.txt | head -5)"
if "$tool" import S.DAT --font 0 strike.otb --size 12 --out o.DAT 2> o.err; then fail "a size the OTB lacks is taken"; fi
grep -qx "fontblock-tool: strike.otb: no bitmap strike of 12 pixels (13)" o.err ||
  fail "a size the OTB lacks is refused otherwise: $(cat o.err)"
echo "sfnt: an OTB by FontForge: imports as the font it was exported from"

# A scalable face without a size is refused, naming what to give.
if "$tool" import S.DAT --font 0 "$mono" --fit --out o.DAT 2> o.err; then fail "a TrueType font is taken without --size"; fi
grep -qx "fontblock-tool: $mono is a scalable font: give its size in pixels with --size PX" o.err ||
  fail "a TrueType font without --size is refused otherwise: $(cat o.err)"
