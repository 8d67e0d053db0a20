#!/usr/bin/env bash
# End to end through the real binary: `render` must draw typed and picked codes exactly
# as the text preview shows them in `play`'s snapshots, in each of the four fonts and
# at a scale.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
compare=$2
enter_work

"$tool" sample S.DAT
# Typed codes (no R, + or -: those keys do something else in the preview), then Insert:
# its 0 byte is a code, its scan code opens the picker, where Right and Enter take
# glyph 1 of font 0 (0x21 in the sample).
typed='Fox jumps THE LAZY 9'
cat > script.txt <<SCRIPT
key F5
text $typed
key Insert
key Right
key Enter
snap p0.png
key +
snap p1.png
key +
snap p2.png
key +
snap p3.png
key Esc
key Esc
expect-exit 0
SCRIPT
"$tool" play S.DAT script.txt > /dev/null || fail "play ended with $?"

codes=$(/usr/bin/python3 -c 'import sys; print(",".join(str(ord(c)) for c in sys.argv[1]))' "$typed")
codes="$codes,0,0x21"
for font in 0 1 2 3; do
  "$tool" render S.DAT r$font.png --font "$font" --codes "$codes" > /dev/null 2> err.txt ||
    fail "render font $font: $(cat err.txt)"
  grep -q "font $font has no glyph for .*0x0000" err.txt || fail "no warning of the missing code 0"
  /usr/bin/python3 "$compare" p$font.png r$font.png 1 || fail "font $font differs from the preview"
done
"$tool" render S.DAT big.png --font 0 --codes "$codes" --scale 3 > /dev/null 2>&1
/usr/bin/python3 "$compare" p0.png big.png 3 || fail "--scale 3 differs from the preview"
# --text gives the typed codes too.
"$tool" render S.DAT t2.png --font 2 --text "$typed" > /dev/null 2>&1
"$tool" render S.DAT c2.png --font 2 --codes "${codes%,0,0x21}" > /dev/null 2>&1
cmp t2.png c2.png || fail "--text and --codes of the same codes differ"
echo "render agrees with the preview"
