#!/usr/bin/env bash
# End to end through the real binary, with no other program needed: export, import and
# glyph read a dump file wherever they read a target, and write a dump file for it (to
# --out only); export warns of a code a font has twice; import --fit cuts a tall font
# where its ink least lies, or where --crop-top says; a refusal an option would avoid
# names it; BDF that X's bdftopcf refuses is refused with its line.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
enter_work

"$tool" sample S.DAT
"$tool" dump S.DAT > /dev/null
dump=$(sha256sum S.ppm)

# Export reads the dump as it reads the target: the same files but for the comment that
# names the source.
run 0 export S.ppm --format bdf fromdump
run 0 export S.DAT --format bdf bdf
for f in 0 1 2 3; do
  cmp -s <(grep -v '^COMMENT Font' "fromdump/font$f.bdf") <(grep -v '^COMMENT Font' "bdf/font$f.bdf") ||
    fail "font $f exported from the dump differs from the target's"
done

# Import and glyph on a dump write a dump to --out, holding what they write for the target.
run 0 import S.ppm --font 0 bdf/font1.bdf --out I.ppm
[ "$(cat out.txt)" = I.ppm ] || fail "import into the dump printed $(cat out.txt)"
[ "$(stat -c %s I.ppm)" -eq 102508 ] || fail "import into the dump wrote no dump file"
run 0 import S.DAT --font 0 bdf/font1.bdf --out I.DAT
run 0 diff I.ppm I.DAT
[ "$(head -1 out.txt)" = "A: I.ppm (dump file)" ] || fail "diff took I.ppm for $(head -1 out.txt)"
run 0 glyph I.ppm --font 2 add 0x7F --width 5 --height 6 --out G.ppm
run 1 diff I.ppm G.ppm
grep -Eq '^  added +0x007F \(width 5, height 6, heightCode 197\)$' out.txt || fail "glyph add on a dump: $(cat out.txt)"
# Without --out, or with --out naming the dump itself, nothing is written.
while IFS='|' read -r command message; do
  before=$(ls)
  # shellcheck disable=SC2086
  run 1 $command
  grep -qF -- "$message" err.txt || fail "$command said $(cat err.txt), not $message"
  [ "$(ls)" = "$before" ] || fail "$command wrote a file"
done <<'CASES'
import S.ppm --font 0 bdf/font1.bdf|fontblock-tool: S.ppm is a dump file: give --out with the name of the dump file to write; nothing written
glyph S.ppm --font 0 remove 0x41|fontblock-tool: S.ppm is a dump file: give --out
glyph S.ppm --font 0 --out ./S.ppm remove 0x41|fontblock-tool: The output file's name ./S.ppm denotes the dump file S.ppm itself; nothing written
import S.ppm --font 0 bdf/font1.bdf --out bdf/font1.bdf|denotes the input file bdf/font1.bdf itself
CASES
[ "$(sha256sum S.ppm)" = "$dump" ] || fail "the dump file was changed"

# A font with a code twice (made in a dump: font 2's second glyph given the first's
# code) is exported with one warning naming the code; importing that file is refused.
code=$(/usr/bin/python3 - S.ppm dup.ppm <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
glyphs = 2 * 25619 + 19  # font 2's glyph records
data[glyphs + 32:glyphs + 34] = data[glyphs:glyphs + 2]
open(sys.argv[2], "wb").write(data)
print("0x%04X" % (data[glyphs] | data[glyphs + 1] << 8))
PY
)
run 0 export dup.ppm --format bdf dup
[ "$(cat out.txt)" = "$(printf 'dup/font%s.bdf\n' 0 1 2 3)" ] || fail "export of dup.ppm printed $(cat out.txt)"
[ "$(cat err.txt)" = "fontblock-tool: warning: font 2 has code $code more than once; its BDF file is written, but importing it is refused" ] ||
  fail "export of a font with a code twice warned $(cat err.txt)"
run 1 import S.DAT --font 2 dup/font2.bdf --out x.DAT
grep -qF "repeats a code that an earlier glyph has" err.txt || fail "import of a code twice said $(cat err.txt)"

# A 16-row font: its ink in rows 2 to 14 is kept whole by the cut of 2 rows at the top
# and 1 at the bottom; --crop-top 0 cuts at the bottom as before; --crop-top needs --fit.
{
  printf 'STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 14\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\n'
  printf 'STARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 4 16 0 -2\nBITMAP\n00\n00\n'
  printf 'F0\n%.0s' {1..13}
  printf '00\nENDCHAR\nENDFONT\n'
} > tall.bdf
run 0 import S.DAT --font 0 tall.bdf --fit --out tall.DAT
[ "$(head -1 out.txt)" = "fit: font height 16 made 13 by cutting 2 rows at the top and 1 at the bottom, the cut that keeps the most set pixels" ] ||
  fail "import --fit of a 16-row font said $(cat out.txt)"
[ "$(wc -l < out.txt)" -eq 2 ] || fail "import --fit reported pixels dropped: $(cat out.txt)"
run 0 import S.DAT --font 0 tall.bdf --fit --crop-top 0 --out tall.DAT
grep -qF 'fit: glyph "A" (code 0x0041): 8 set pixels outside its 4 x 13 cell dropped' out.txt ||
  fail "--crop-top 0 said $(cat out.txt)"
run 2 import S.DAT --font 0 tall.bdf --crop-top 1 --out tall.DAT
[ "$(cat err.txt)" = "fontblock-tool: --crop-top goes with --fit" ] || fail "--crop-top without --fit said $(cat err.txt)"

# A refusal that an option would avoid or settle names it, at the end of the line: the
# status, the line, and no file written. (8.bdf is 8 rows tall, notable.psf a PSF file
# without a Unicode table, tall.psf one 16 rows tall, chart.png a chart, no sheet.)
printf 'STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 4 0\nBBX 4 1 0 7\nBITMAP\nF0\nENDCHAR\nENDFONT\n' > 8.bdf
{ printf '\066\004\000\010'; head -c 2048 /dev/zero; } > notable.psf
{ printf '\066\004\000\020'; head -c 4096 /dev/zero; } > tall.psf
"$tool" export S.DAT --format png --font 0 chart > /dev/null
while IFS='|' read -r status args message; do
  # shellcheck disable=SC2086
  run "$status" import S.DAT --font 0 $args --out refused.DAT
  [ "$(cat err.txt)" = "$message" ] || fail "import $args said $(cat err.txt), not $message"
  [ ! -e refused.DAT ] || fail "import $args wrote refused.DAT"
done <<'CASES'
1|tall.bdf|fontblock-tool: tall.bdf: the font is 16 rows tall (FONT_ASCENT 14 + FONT_DESCENT 2); the font block holds heights 6, 8 and 13 (--fit would crop it where its ink lies or pad it at the bottom)
1|tall.psf|fontblock-tool: tall.psf: the font is 16 rows tall (the PSF header's height); the font block holds heights 6, 8 and 13 (--fit would crop it where its ink lies or pad it at the bottom)
1|tall.bdf --fit --crop-top 4|fontblock-tool: tall.bdf: the font is 16 rows tall, so 0 to 3 rows can be cut from its top (--crop-top 4)
1|8.bdf --fit --crop-top 1|fontblock-tool: 8.bdf: the font is 8 rows tall; it has no rows to cut (--crop-top)
1|notable.psf --codes unicode|fontblock-tool: notable.psf: no Unicode table to take codes from (--codes index gives glyph N code N)
1|chart/font0.png|fontblock-tool: chart/font0.png: no "fontblock-sheet" chunk: not a sheet written by export --format sheet
2|8.bdf --codes index|fontblock-tool: 8.bdf: --codes goes with PSF files; this one is read as bdf
2|8.bdf --face 1|fontblock-tool: --face and --size go with FON, FNT and SFNT files only
CASES
run 0 import S.DAT --font 0 tall.bdf --fit --crop-top 1 --out tall.DAT
[ "$(head -1 out.txt)" = "fit: font height 16 made 13 by cutting 1 row at the top and 2 at the bottom, the cut asked for" ] ||
  fail "import --fit --crop-top 1 said $(cat out.txt)"

# What bdftopcf refuses is refused with the line, not imported with rows shifted.
chars=$(grep -n '^CHARS ' bdf/font1.bdf | cut -d: -f1)
last=$(wc -l < bdf/font1.bdf)
firstRow=$(grep -n '^BITMAP' bdf/font1.bdf | head -1 | cut -d: -f1)
endchar=$(awk -v from="$firstRow" 'NR > from && /^ENDCHAR/ { print NR; exit }' bdf/font1.bdf)
sed '$d' bdf/font1.bdf > noend.bdf
sed 's/^CHARS .*/CHARS 99/' bdf/font1.bdf > chars.bdf
sed "$((firstRow + 1))d" bdf/font1.bdf > short.bdf
while IFS='|' read -r file message; do
  run 1 import S.DAT --font 1 "$file" --out x.DAT
  grep -qF -- "$message" err.txt || fail "import of $file said $(cat err.txt), not $message"
  [ ! -e x.DAT ] || fail "import of $file wrote x.DAT"
done <<CASES
noend.bdf|noend.bdf line $((last - 1)): the file ends without ENDFONT
chars.bdf|chars.bdf line $chars: CHARS says 99 glyphs; the file holds 51
short.bdf|short.bdf line $((endchar - 1)): glyph "uni0020" has 7 bitmap rows, fewer than its BBX height 8
CASES

echo "dump files and fit end-to-end: all as expected"
