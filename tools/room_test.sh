#!/usr/bin/env bash
# End to end through the real binary: a rebuild that does not fit says how many bytes
# it is over and, for import, how many of the lowest codes would fit; import --fit-room
# keeps just those. Judged against a target with room to spare and against imports of
# exactly that many glyphs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/test_lib.sh"
enter_work

# bdf N OUT: a BDF font of N glyphs 8 x 13, codes 0x20 on, each with its own ink.
bdf() { /usr/bin/python3 "$here/synthetic_bdf.py" "$1" "$2" room; }
field() { /usr/bin/python3 -c 'import json, sys; j = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$@"; }

"$tool" sample S.DAT
roomy_sample R.DAT
run 0 info --json S.DAT
budget=$(field out.txt 'j["blockLength"] + j["roomToGrow"]')
old=$(field out.txt 'j["blockLength"]')
room=$(field out.txt 'j["roomToGrow"]')

# 600 glyphs take some 13 KB: refused, over by what the roomy target's block outgrows.
bdf 600 big.bdf
run 0 import R.DAT --font 1 big.bdf --out R.new
run 0 info --json R.new
full=$(field out.txt 'j["blockLength"]')
run 1 import S.DAT --font 1 big.bdf --out X.DAT
[ ! -e X.DAT ] || fail "a refused import wrote X.DAT"
message=$(cat err.txt)
prefix="fontblock-tool: The new font block is $((full - old)) bytes longer than the old one; there are only $room bytes of 0xFF filler to grow into; $((full - budget)) bytes too many; the first "
case "$message" in
  "$prefix"*" codes of font 1, 0x0020-0x"*", would fit (--fit-room keeps them)") ;;
  *) fail "the import that does not fit said $message" ;;
esac
kept=$(sed -n 's/.*; the first \([0-9]*\) codes of font 1.*/\1/p' err.txt)
last=$(sed -n 's/.* codes of font 1, 0x0020-\(0x[0-9A-F]*\), would fit.*/\1/p' err.txt)
[ "$last" = "$(printf '0x%04X' $((0x20 + kept - 1)))" ] || fail "the first $kept codes end at $last"

# Exactly that many glyphs fit, one more does not, and --fit-room keeps those.
bdf "$kept" fits.bdf
bdf $((kept + 1)) over.bdf
run 0 import S.DAT --font 1 fits.bdf --out fits.DAT
run 1 import S.DAT --font 1 over.bdf --out over.DAT
grep -qF "the first $kept codes of font 1" err.txt || fail "one glyph more kept another prefix: $(cat err.txt)"
run 0 import S.DAT --font 1 big.bdf --fit-room --out room.DAT
[ "$(cat out.txt)" = "fit-room: $((600 - kept)) glyphs left out, from $(printf '0x%04X' $((0x20 + kept))) on, for the block's room
room.DAT" ] || fail "import --fit-room printed $(cat out.txt)"
run 0 diff fits.DAT room.DAT
run 0 info --json room.DAT
[ "$(field out.txt 'j["blockLength"] <= '"$budget")" = True ] || fail "the kept glyphs outgrow the room"
run 0 import --json S.DAT --font 1 big.bdf --fit-room --out room.DAT
[ "$(field out.txt 'j["fitRoom"]')" = $((600 - kept)) ] || fail "import --json --fit-room said $(cat out.txt)"
# A font that fits as it is loses nothing, and says nothing.
run 0 import S.DAT --font 1 fits.bdf --fit-room --out same.DAT
[ "$(cat out.txt)" = same.DAT ] || fail "import --fit-room of a font that fits printed $(cat out.txt)"
run 0 import --json S.DAT --font 1 fits.bdf --fit-room --out same.DAT
[ "$(field out.txt 'j["fitRoom"]')" = 0 ] || fail "import --json --fit-room of a font that fits said $(cat out.txt)"
# A dump has no block, so no room to fit.
"$tool" dump S.DAT > /dev/null
run 2 import S.ppm --font 1 big.bdf --fit-room --out D.ppm
[ "$(cat err.txt)" = "fontblock-tool: --fit-room goes with a target file; S.ppm is a dump file, which has no block" ] ||
  fail "import --fit-room into a dump said $(cat err.txt)"

# A glyph action that does not fit says by how much, and nothing more: judged by the
# same copy in the roomy target, which holds the same fonts.
run 0 info --json fits.DAT
grown=$(field out.txt 'j["blockLength"]')
left=$(field out.txt 'j["roomToGrow"]')
run 0 import R.DAT --font 1 fits.bdf --out R1.DAT
run 0 glyph R1.DAT --font 0 copy all --from R1.DAT --from-font 1 --out R2.DAT
run 0 info --json R2.DAT
copied=$(field out.txt 'j["blockLength"]')
run 1 glyph fits.DAT --font 0 copy all --from fits.DAT --from-font 1 --out G2.DAT
[ ! -e G2.DAT ] || fail "a refused copy wrote G2.DAT"
[ "$(cat err.txt)" = "fontblock-tool: The new font block is $((copied - grown)) bytes longer than the old one; there are only $left bytes of 0xFF filler to grow into; $((copied - grown - left)) bytes too many" ] ||
  fail "the copy that does not fit said $(cat err.txt)"
echo "room: all passed"
