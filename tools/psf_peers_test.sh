#!/usr/bin/env bash
# PSF import and export checked against the console's own fonts and tools: every console
# font console-setup installs that the font block can hold (6, 8 or 13 rows, at most 13
# columns) imports with each glyph as psf_peers.py reads it, by its Unicode table and by
# glyph index; a BDF the tool exports, made PSF by bdf2psf, imports as the BDF does; kbd's
# psfxtable reads the tool's PSF export and lists the codes of the store, and the export
# imports back to the same store.
#
# Usage: psf_peers_test.sh FONTBLOCK-TOOL PSF-PEERS-SCRIPT
# Exits 77 (a skip) when a peer is missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
peers=$2
python=/usr/bin/python3
consolefonts=/usr/share/consolefonts
misc=/usr/share/fonts/X11/misc

missing=()
for t in bdf2psf psfxtable pcf2bdf "$python"; do command -v "$t" > /dev/null || missing+=("$t"); done
for f in Lat15-Fixed13 Lat15-VGA8; do
  [ -e "$consolefonts/$f.psf.gz" ] || missing+=("$consolefonts/$f.psf.gz")
done
for f in 4x6 5x8 6x13; do [ -e "$misc/$f-ISO8859-1.pcf.gz" ] || missing+=("$misc/$f-ISO8859-1.pcf.gz"); done
skip_if_missing "scripts/setup.sh installs console-setup-linux, bdf2psf, kbd, pcf2bdf, xfonts-base" "${missing[@]}"

enter_work

# The sample with room for a console font's 500-odd glyphs: more 0xFF filler before the
# tail, which is all a rebuild grows into.
"$tool" sample S.DAT
end=$("$tool" info S.DAT | awk '/^Chain end:/ { print $3 }')
"$python" -c '
import sys
data = open(sys.argv[1], "rb").read()
end = int(sys.argv[2])
open(sys.argv[3], "wb").write(data[:end] + b"\xff" * (1 << 18) + data[end:])' S.DAT "$end" R.DAT

font_of_height() { case $1 in 13) echo 0 ;; 8) echo 1 ;; 6) echo 2 ;; esac; }

# Console fonts, by table and by index; over 800 codes, --fit keeps the 800 lowest.
"$python" "$peers" fonts "$consolefonts" > fonts.txt
[ -s fonts.txt ] || fail "no console font of 6, 8 or 13 rows in $consolefonts"
tried=0 exact=0 damaged=0 leftout=0 psfglyphs=0
# A line per font: its path, glyphs, codes (not needed here), over 800 codes, a Unicode table.
while read -r path count _ over hastable; do
  name=$(basename "$path" .psf.gz)
  modes=(index)
  [ "$hastable" = 1 ] && modes=(unicode index)
  for mode in "${modes[@]}"; do
    fit=()
    if [ "$mode" = unicode ] && [ "$over" = 1 ]; then
      if "$tool" import R.DAT --font 0 "$path" --out "$name.DAT" > import.out 2>&1; then
        fail "$name: more than 800 codes imported without --fit"
      fi
      grep -q 'at most 800' import.out || fail "$name: refused for another reason: $(cat import.out)"
      fit=(--fit)
    fi
    "$tool" import R.DAT --font 0 "$path" --codes "$mode" "${fit[@]}" --out "$name.DAT" > import.out 2>&1 ||
      fail "import of $name by $mode: $(cat import.out)"
    rm -rf bdf && "$tool" export "$name.DAT" --format bdf --font 0 bdf > /dev/null
    counts=$("$python" "$peers" compare "$path" bdf/font0.bdf "$mode" 2> compare.err) ||
      fail "$name by $mode: $(cat compare.err)"
    read -r e d l <<< "$counts"
    exact=$((exact + e)) damaged=$((damaged + d)) leftout=$((leftout + l)) tried=$((tried + 1))
  done
  psfglyphs=$((psfglyphs + count))

  # The tool's own PSF of the import: psfxtable lists its codes, and it imports back.
  rm -rf psf && "$tool" export "$name.DAT" --format psf --font 0 psf > /dev/null
  psfxtable -i psf/font0.psf -ot table.txt 2> psfxtable.err || fail "psfxtable on $name's export: $(cat psfxtable.err)"
  "$python" "$peers" table table.txt bdf/font0.bdf > /dev/null || fail "psfxtable on $name's export"
  "$tool" import R.DAT --font 0 psf/font0.psf --out back.DAT > /dev/null
  "$tool" diff "$name.DAT" back.DAT > diff.txt || fail "$name: PSF export + import changed the store: $(cat diff.txt)"
done < <(sampled < fonts.txt)
echo "console fonts: $(sampled < fonts.txt | wc -l) fonts ($psfglyphs PSF glyphs), $tried imports:" \
  "$exact glyphs exact, $damaged damaged, $leftout left out (over 800 codes)"

# X's misc-fixed fonts (widths 6, 5 and 4) through the tool's BDF and bdf2psf. The console
# has no glyph for the control codes, so the BDF starts at 0x20; bdf2psf fills the font's
# 256 places with glyphs its table leaves out.
: > none.equivalents
for pair in 6x13:0 5x8:1 4x6:2; do
  name=${pair%:*} f=${pair#*:}
  pcf2bdf -o "$name.pcf.bdf" "$misc/$name-ISO8859-1.pcf.gz"
  "$python" -c '
import sys
out, glyph = [], None
for line in open(sys.argv[1], encoding="latin-1"):
    if line.startswith("STARTCHAR"):
        glyph = [line]
    elif glyph is not None:
        glyph.append(line)
        if line.startswith("ENDCHAR"):
            if int(next(g for g in glyph if g.startswith("ENCODING")).split()[1]) >= 0x20:
                out.extend(glyph)
            glyph = None
    elif not line.startswith("CHARS "):
        out.append(line)
at = out.index(next(l for l in out if l.startswith("STARTCHAR")))
out.insert(at, "CHARS %d\n" % sum(l.startswith("STARTCHAR") for l in out))
open(sys.argv[2], "w", encoding="latin-1").writelines(out)' "$name.pcf.bdf" "$name.src.bdf"
  "$tool" import R.DAT --font "$f" "$name.src.bdf" --out "$name.DAT" > /dev/null
  rm -rf bdf && "$tool" export "$name.DAT" --format bdf --font "$f" bdf > /dev/null
  awk '$1 == "ENCODING" { printf "U+%04X\n", $2 }' "bdf/font$f.bdf" > "$name.set"
  bdf2psf --fb --log bdf2psf.log "bdf/font$f.bdf" none.equivalents "$name.set" 256 "$name.psf" > /dev/null 2>&1 ||
    fail "bdf2psf on $name's export: $(cat bdf2psf.log)"
  [ ! -s bdf2psf.log ] || fail "bdf2psf warned on $name's export: $(cat bdf2psf.log)"
  "$tool" import R.DAT --font "$f" "bdf/font$f.bdf" --out "$name.bdf.DAT" > /dev/null
  "$tool" import R.DAT --font "$f" "$name.psf" --out "$name.psf.DAT" > /dev/null
  "$tool" diff "$name.bdf.DAT" "$name.psf.DAT" > diff.txt || fail "$name through bdf2psf imports differently: $(cat diff.txt)"
  echo "bdf2psf: $name: $(grep -c '^ENCODING' "bdf/font$f.bdf") glyphs, the PSF imports as the BDF"
done

echo "psf: console fonts, bdf2psf and psfxtable all match"
