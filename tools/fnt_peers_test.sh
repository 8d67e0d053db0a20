#!/usr/bin/env bash
# FON import checked against FreeType: every face of fonts-wine's *.fon files imports
# (with --face N) as FreeType renders it, glyph by glyph (tools/fnt_compare.py on the
# import's BDF export): strictly where the face fits, else with --fit where it
# does not (the glyphs --fit changes counted as damaged; a face of another height must
# be refused strictly for its height). Prints a table of faces and glyphs: exact / damaged / refused.
#
# Usage: fnt_peers_test.sh FONTBLOCK-TOOL FNT-COMPARE-SCRIPT
# Exits 77 (a skip) when a peer is missing, except under CI, where it fails.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
compare=$2
wine=/usr/share/wine/fonts
python=/usr/bin/python3

missing=()
[ -x "$python" ] && "$python" -c 'import freetype' 2> /dev/null || missing+=("python3-freetype")
[ -e "$wine/sserife.fon" ] || missing+=("fonts-wine ($wine)")
skip_if_missing "scripts/setup.sh installs python3-freetype, fonts-wine" "${missing[@]}"

# Each import flushes its rebuilt file to disk; in memory that costs nothing.
enter_work --shm
roomy_sample S.DAT

"$python" "$compare" --list "$wine"/*.fon > faces.txt

faces=0 strict=0 fitted=0 exact=0 damaged=0 refused=0
declare -A charsOf
: > jobs.txt
while read -r font face height chars; do
  faces=$((faces + 1))
  mode=strict
  if ! "$tool" import S.DAT --font 0 "$font" --face "$face" --out a.DAT > a.out 2> a.err; then
    if [ "$height" != 6 ] && [ "$height" != 8 ] && [ "$height" != 13 ]; then
      grep -q "the font is $height rows tall" a.err || fail "$font face $face ($height px): refused otherwise: $(cat a.err)"
    fi
    "$tool" import S.DAT --font 0 "$font" --face "$face" --fit --out a.DAT > a.out 2> a.err ||
      fail "$font face $face: refused with --fit: $(cat a.err)"
    mode=fit
    fitted=$((fitted + 1))
  else
    strict=$((strict + 1))
  fi
  out="x$faces"
  "$tool" export a.DAT --format bdf "$out" > /dev/null
  echo "$font $face $out/font0.bdf $mode" >> jobs.txt
  charsOf["$font $face"]=$chars
done < <(sampled < faces.txt)
[ "$strict" -gt 0 ] || fail "no face imported without --fit"

"$python" "$compare" --jobs jobs.txt > results.txt || fail "$(grep -v ' exact ' results.txt)"
while read -r font face _ e _ d; do
  exact=$((exact + e)) damaged=$((damaged + d)) refused=$((refused + ${charsOf["$font $face"]} - e - d))
done < results.txt
echo "fnt: fonts-wine (FreeType): $faces faces ($strict strict, $fitted with --fit), glyphs exact $exact / damaged $damaged / refused $refused"
