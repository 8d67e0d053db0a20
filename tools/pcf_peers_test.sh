#!/usr/bin/env bash
# PCF import checked against pcf2bdf: every misc font of xfonts-base imports directly as
# pcf2bdf's BDF of it imports (`diff` exits 0), or both are refused for the same reason;
# xfonts-75dpi's fonts likewise with --fit, and with the same report; and a BDF compiled
# by bdftopcf in every byte order, bit order, glyph padding and scan unit it offers
# imports as the BDF itself does. Prints a table of fonts and glyphs: exact (imported
# with no change), damaged (changed by --fit), refused (the font or glyph left out).
#
# Usage: pcf_peers_test.sh FONTBLOCK-TOOL
# Exits 77 (a skip) when a peer is missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
misc=/usr/share/fonts/X11/misc
dpi75=/usr/share/fonts/X11/75dpi

missing=()
for t in pcf2bdf bdftopcf; do command -v "$t" > /dev/null || missing+=("$t"); done
[ -e "$misc/6x13-ISO8859-1.pcf.gz" ] || missing+=("xfonts-base ($misc)")
[ -e "$dpi75/courB12-ISO8859-1.pcf.gz" ] || missing+=("xfonts-75dpi ($dpi75)")
skip_if_missing "scripts/setup.sh installs pcf2bdf, xfonts-utils, xfonts-base, xfonts-75dpi" "${missing[@]}"

# Each import flushes its rebuilt file to disk; in memory that costs nothing.
enter_work --shm
roomy_sample S.DAT

# compare FONT [--fit]: imports FONT directly and through pcf2bdf into font 0 and checks
# that both give the same store and the same report (file names aside). Adds the font's
# glyphs to exact, damaged or refused.
exact=0 damaged=0 refused=0 fonts=0 whole=0
compare() {
  local font=$1 fit=${2:-} chars da db
  pcf2bdf -o peer.bdf "$font" 2> pcf2bdf.err || fail "pcf2bdf failed on $font: $(cat pcf2bdf.err)"
  chars=$(grep -m1 '^CHARS ' peer.bdf | cut -d' ' -f2)
  fonts=$((fonts + 1))
  set +e
  "$tool" import "$work/S.DAT" --font 0 "$font" $fit --out a.DAT > a.out 2> a.err
  da=$?
  "$tool" import "$work/S.DAT" --font 0 peer.bdf $fit --out b.DAT > b.out 2> b.err
  db=$?
  set -e
  sed -i "s#$font#FONT#g; s#a\.DAT#OUT#g" a.out a.err
  sed -i "s#peer\.bdf#FONT#g; s#b\.DAT#OUT#g" b.out b.err
  if [ "$da" -ne 0 ] || [ "$db" -ne 0 ]; then
    [ "$da" -eq "$db" ] && cmp -s a.err b.err ||
      fail "$font: direct import ended $da ($(cat a.err)), through pcf2bdf $db ($(cat b.err))"
    refused=$((refused + chars)) whole=$((whole + 1))
    return
  fi
  "$tool" diff a.DAT b.DAT > diff.txt || fail "$font imports otherwise than pcf2bdf's BDF: $(grep -v ': same' diff.txt | head -5)"
  cmp -s a.out b.out || fail "$font: the reports differ: $(diff a.out b.out | head -5)"
  local imported changed
  imported=$("$tool" info a.DAT | sed -n 's/^Font 0 .*": \([0-9]*\) glyphs.*/\1/p')
  # A glyph the report names without leaving it out is changed.
  changed=$(grep '^fit: glyph "' a.out | grep -v ' left out' | grep -o '^fit: glyph "[^"]*" ([^)]*)' | sort -u | wc -l || true)
  damaged=$((damaged + changed))
  refused=$((refused + chars - imported))
  exact=$((exact + imported - changed))
}

# compareAll NAME DIR [--fit]: compare for each font of DIR, in a folder NAME of its own,
# then the totals in one line.
compareAll() {
  mkdir "$1" && cd "$1"
  local font
  while read -r font; do compare "$font" ${3:-}; done < <(printf '%s\n' "$2"/*.pcf.gz | sampled)
  echo "pcf: $1 (pcf2bdf, ${3:-strict}): $fonts fonts ($whole refused both ways alike), glyphs exact $exact / damaged $damaged / refused $refused"
}
# The two sets side by side, each in a process of its own.
compareAll misc "$misc" > misc.txt &
miscJob=$!
compareAll 75dpi "$dpi75" --fit > 75dpi.txt &
dpiJob=$!
wait "$miscJob" || exit 1
wait "$dpiJob" || exit 1
cat misc.txt 75dpi.txt

# The layouts bdftopcf writes: the bitmaps in each byte order, bit order, padding and
# scan unit.
exact=0 fonts=0
for name in "$misc/6x13-ISO8859-1" "$dpi75/courB12-ISO8859-1"; do
  pcf2bdf -o src.bdf "$name.pcf.gz"
  chars=$(grep -m1 '^CHARS ' src.bdf | cut -d' ' -f2)
  "$tool" import S.DAT --font 0 src.bdf --fit --out ref.DAT > /dev/null
  # (bdftopcf -p8 marks its bitmaps as padded to 1 byte and writes them otherwise, so
  # that no reader, pcf2bdf included, gets the font back; the unit tests cover 8.)
  for pad in 1 2 4; do
    for unit in 1 2 4; do
      # A scan unit wider than the padding is left out: bdftopcf then swaps a glyph's
      # last, partial unit with a byte beyond the glyph's bitmap, so what it writes
      # there is no longer the font's.
      [ "$unit" -le "$pad" ] || continue
      for bits in -m -l; do
        for bytes in -M -L; do
          bdftopcf -p$pad -u$unit $bits $bytes -o x.pcf src.bdf
          "$tool" import S.DAT --font 0 x.pcf --fit --out x.DAT > /dev/null ||
            fail "$name with bdftopcf -p$pad -u$unit $bits $bytes is refused"
          "$tool" diff ref.DAT x.DAT > diff.txt ||
            fail "$name with bdftopcf -p$pad -u$unit $bits $bytes imports otherwise: $(grep -v ': same' diff.txt | head -3)"
          fonts=$((fonts + 1)) exact=$((exact + chars))
        done
      done
    done
  done
done
echo "pcf: bdftopcf layouts: $fonts fonts, glyphs exact $exact / damaged 0 / refused 0"
