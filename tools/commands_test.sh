#!/usr/bin/env bash
# End to end through the real binary, with no other program needed (Debian's python3
# reads the JSON): export, import, glyph and diff on the built-in sample, each with the
# files it writes, what it prints (as text and as JSON), its refusals and its exit
# statuses; the command line's errors, --help and --version; the *.new that import and
# glyph write by default. The target file is never changed.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
enter_work

# files: the files in the working directory and below, one a line.
files() { find . -type f ! -name out.txt ! -name err.txt | sort; }
# limited [KB]: whether the tool runs in 100 MB (or KB KiB) of address space (a sanitized
# build does not).
limited() { (ulimit -v "${1:-100000}" && "$tool" --help > /dev/null 2>&1); }
# pngHeight FILE: the picture height a PNG file's header gives.
pngHeight() { od -An -tu1 -j20 -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }

"$tool" sample S.DAT
target=$(sha256sum S.DAT)
"$tool" rebuild S.DAT > /dev/null && mv S.new ref.new
"$tool" dump S.DAT > /dev/null
png=$(printf '\211PNG\r\n\032\n')

# Sample: an existing file is refused and left as it was, unless --force replaces it.
printf 'mine' > mine.DAT
run 1 sample mine.DAT
[ "$(cat err.txt)" = "fontblock-tool: mine.DAT exists; nothing written (--force replaces it)" ] ||
  fail "sample over an existing file said $(cat err.txt)"
[ "$(cat mine.DAT)" = mine ] || fail "sample changed an existing file without --force"
run 0 sample --force mine.DAT
cmp -s mine.DAT S.DAT || fail "sample --force did not write the sample"
rm mine.DAT

# Export: the paths printed are the files written, BDF text or PNG pictures.
run 0 export S.DAT --format bdf bdf
[ "$(cat out.txt)" = "$(printf 'bdf/font%s.bdf\n' 0 1 2 3)" ] || fail "export bdf printed $(cat out.txt)"
for f in 0 1 2 3; do
  [ "$(head -c 10 "bdf/font$f.bdf")" = "STARTFONT " ] || fail "bdf/font$f.bdf is not BDF"
done
# The sample has 0x41 in every font, lower case only in fonts 0 and 3, 0x2591 only in 0.
while IFS='|' read -r args expected; do
  rm -rf png
  # shellcheck disable=SC2086
  run 0 export S.DAT --format png $args png
  # shellcheck disable=SC2086
  [ "$(cat out.txt)" = "$(printf 'png/%s\n' $expected)" ] || fail "export $args printed $(cat out.txt)"
  # shellcheck disable=SC2086
  [ "$(find png -type f -printf '%f\n' | sort)" = "$(printf '%s\n' $expected)" ] || fail "export $args wrote $(ls png)"
  for name in $expected; do
    [ "$(head -c 8 "png/$name")" = "$png" ] || fail "export $args: png/$name is not a PNG file"
  done
done <<'CASES'
|font0.png font1.png font2.png font3.png
--font 2 --scale 1|font2.png
--glyph 0x41|font0-0041.png font1-0041.png font2-0041.png font3-0041.png
--glyph 97|font0-0061.png font3-0061.png
--glyph 0X2591 --scale 8|font0-2591.png
--glyph 65 --font 3|font3-0041.png
CASES
# --scale enlarges the glyph: its 13 rows take 7 x 13 more at 8 than at 1.
run 0 export S.DAT --format png --glyph 0x2591 --scale 1 png1
run 0 export S.DAT --format png --glyph 0x2591 --scale 8 png8
[ $(($(pngHeight png8/font0-2591.png) - $(pngHeight png1/font0-2591.png))) -ge 91 ] ||
  fail "--scale 8 drew $(pngHeight png8/font0-2591.png) rows, --scale 1 $(pngHeight png1/font0-2591.png)"
rm -r png png1 png8
# Refusals: the status, the message, and no file written.
while IFS='|' read -r status args message; do
  before=$(files)
  # shellcheck disable=SC2086
  run "$status" export $args
  [ ! -s out.txt ] || fail "export $args printed $(cat out.txt)"
  grep -qF -- "$message" err.txt || fail "export $args said $(cat err.txt), not $message"
  [ "$(files)" = "$before" ] || fail "export $args wrote a file"
done <<'CASES'
1|S.DAT --format png --glyph 0x7777 x|fontblock-tool: No font has a glyph 0x7777; nothing written
1|S.DAT --format png --glyph 0x61 --font 1 x|fontblock-tool: No font of those asked for has a glyph 0x0061; nothing written
2|S.DAT --format bdf --scale 2 x|fontblock-tool: --scale and --glyph go with --format png
2|S.DAT --format bdf --glyph 0x41 x|fontblock-tool: --scale and --glyph go with --format png
2|S.DAT --format png --glyph A x|fontblock-tool: --glyph takes a code from 0 to 65535 (65 or 0x41), not A
2|S.DAT --format png --glyph 0x10000 x|fontblock-tool: --glyph takes a code from 0 to 65535 (65 or 0x41), not 0x10000
1|MISSING.DAT --format bdf x|fontblock-tool: File doesn't exist:MISSING.DAT
20|S.DAT --format bdf S.DAT/x|fontblock-tool: File error 20 (Not a directory) at export: create directory S.DAT/x
2|S.DAT --format gif x|fontblock-tool: export: --format: gif not in {bdf,psf,png,sheet}; see fontblock-tool export --help
2|S.DAT --format png --scale 65 x|fontblock-tool: export: --scale: Value 65 not in range 1 to 64; see fontblock-tool export --help
2|S.DAT --format bdf --width 8 x|fontblock-tool: --width goes with --format psf
1|S.DAT --format psf x|fontblock-tool: font 0: glyph 0x0021 is 2 pixels wide, glyph 0x0020 4; a PSF font has one width (--width W pads or crops every glyph)
CASES
rm -rf x
# A chart is drawn and written a row at a time: 800 glyphs 13 wide at --scale 16 are a
# picture of 5416 x 12096 pixels, far more than the 100 MB the tool is given here would
# hold at once. The sample has too little room for them: 16 KiB of filler goes in first.
if limited; then
  chainEnd=$(awk '/^Chain end:/ { print $3 }' <("$tool" info S.DAT))
  { head -c "$chainEnd" S.DAT; head -c 16384 /dev/zero | tr '\0' '\377'; tail -c +$((chainEnd + 1)) S.DAT; } > roomy.DAT
  {
    printf 'STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 13\nFONT_DESCENT 0\nENDPROPERTIES\n'
    for ((c = 0; c < 800; c++)); do
      printf 'STARTCHAR g%d\nENCODING %d\nDWIDTH 13 0\nBBX 13 13 0 0\nBITMAP\n' $c $((c + 32))
      printf 'AAA8\n5550\n%.0s' 1 2 3 4 5 6
      printf 'AAA8\nENDCHAR\n'
    done
    printf 'ENDFONT\n'
  } > wide800.bdf
  run 0 import roomy.DAT --font 0 wide800.bdf --out wide800.DAT
  set +e
  (ulimit -v 100000 && exec "$tool" export wide800.DAT --format png --font 0 --scale 16 big) > out.txt 2> err.txt
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "the chart of 800 wide glyphs at --scale 16 ended with $status: $(cat err.txt)"
  [ "$(pngHeight big/font0.png)" -eq 12096 ] || fail "the chart of 800 wide glyphs is $(pngHeight big/font0.png) rows tall"
  rm -r roomy.DAT wide800.bdf wide800.DAT big
else
  echo "skipped the large chart: the tool does not run in 100 MB of address space"
fi
# Export never writes over its target, named as it is or through a link; nothing is
# written then.
mkdir self links
cp S.DAT self/font0.bdf
cp S.DAT T.DAT
ln -s ../T.DAT links/font1.bdf
ln -s ../T.DAT links/font2.png
while IFS='|' read -r args output; do
  # shellcheck disable=SC2086
  run 1 export $args
  [ "$(cat err.txt)" = "fontblock-tool: The export file's name $output denotes the target file itself; nothing written" ] ||
    fail "export $args said $(cat err.txt)"
  cmp -s self/font0.bdf S.DAT && cmp -s T.DAT S.DAT || fail "export $args wrote over its target"
  [ "$(ls self)" = font0.bdf ] && [ "$(ls links)" = "$(printf 'font1.bdf\nfont2.png')" ] ||
    fail "export $args wrote a file: $(ls self links)"
done <<'CASES'
self/font0.bdf --format bdf self|self/font0.bdf
T.DAT --format bdf links|links/font1.bdf
T.DAT --format png --font 2 links|links/font2.png
CASES
rm -r self links T.DAT

# Import: each font exported and imported again gives the rebuilt file `rebuild`
# writes, and the same store; without --out the rebuilt file is S.new.
for f in 0 1 2 3; do
  run 0 import S.DAT --font "$f" "bdf/font$f.bdf" --out "rt$f.DAT"
  [ "$(cat out.txt)" = "rt$f.DAT" ] || fail "import printed $(cat out.txt)"
  cmp -s "rt$f.DAT" ref.new || fail "font $f: export and import differ from rebuild's file"
  run 0 diff S.DAT "rt$f.DAT"
done
run 0 import S.DAT --font 2 bdf/font2.bdf
[ "$(cat out.txt)" = S.new ] || fail "import without --out printed $(cat out.txt)"
cmp -s S.new ref.new || fail "import without --out did not write S.new as rebuild does"
rm S.new
# Font 1's 51 glyphs replace font 0's 112 (all 51 codes are in both), and the other
# three fonts stay as they were.
run 0 import S.DAT --font 0 bdf/font1.bdf --out other.DAT
run 1 diff S.DAT other.DAT
[ "$(grep -c ': same, ' out.txt)" -eq 3 ] || fail "importing into font 0 changed other fonts: $(cat out.txt)"
grep -q '^Font 0 .*: 0 added, 61 removed, 51 changed$' out.txt || fail "font 0 not replaced: $(cat out.txt)"
# A glyph 14 wide: refused, or with --fit made 13 wide and reported.
sed '0,/^DWIDTH /s/^DWIDTH .*/DWIDTH 14 0/' bdf/font0.bdf > wide.bdf
run 1 import S.DAT --font 0 wide.bdf --out wide.DAT
grep -qF 'glyph "uni0020" (code 0x0020) is 14 pixels wide' err.txt || fail "no refusal of the wide glyph: $(cat err.txt)"
[ ! -e wide.DAT ] || fail "a refused import wrote its file"
run 0 import S.DAT --font 0 wide.bdf --out wide.DAT --fit
[ "$(cat out.txt)" = "$(printf 'fit: glyph "uni0020" (code 0x0020): width 14 made 13\nwide.DAT')" ] ||
  fail "import --fit printed $(cat out.txt)"
run 1 diff S.DAT wide.DAT
grep -q '^  changed 0x0020: width 4 -> 13$' out.txt || fail "the fitted glyph: $(cat out.txt)"
printf 'not bdf\n' > bad.bdf
run 1 import S.DAT --font 0 bad.bdf --out bad.DAT
grep -qF 'bad.bdf line 1: not a BDF file' err.txt || fail "import of bad.bdf said $(cat err.txt)"
cp bdf/font0.bdf in.bdf
run 1 import S.DAT --font 0 in.bdf --out ./in.bdf
[ "$(cat err.txt)" = "fontblock-tool: The rebuilt file's name ./in.bdf denotes the input file in.bdf itself; nothing written" ] ||
  fail "import over its own input said $(cat err.txt)"
cmp -s in.bdf bdf/font0.bdf || fail "import wrote over its input"
rm in.bdf
# A font file as large as import reads, in less memory than it needs: status 203 and its
# message, and never a truncated import. A larger file is refused by its size, unread.
if limited 18000; then
  truncate -s 16M huge.bdf
  set +e
  (ulimit -v 18000 && exec "$tool" import S.DAT --font 0 huge.bdf --out bad.DAT) > out.txt 2> err.txt
  status=$?
  set -e
  [ "$status" -eq 203 ] || fail "import of a file larger than memory ended with $status: $(cat err.txt)"
  [ "$(cat err.txt)" = "fontblock-tool: Out of memory (error 203)" ] || fail "import of a file larger than memory said $(cat err.txt)"
  truncate -s 300M huge.bdf
  set +e
  (ulimit -v 18000 && exec "$tool" import S.DAT --font 0 huge.bdf --out bad.DAT) > out.txt 2> err.txt
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "import of a file beyond any font ended with $status: $(cat err.txt)"
  [ "$(cat err.txt)" = "fontblock-tool: Cannot read huge.bdf: 314572800 bytes, more than 16 MiB" ] ||
    fail "import of a file beyond any font said $(cat err.txt)"
  rm huge.bdf
fi
# Every file a command reads is opened as the target is: one that is missing, a directory,
# a FIFO (which would wait for a writer) or a device (which never ends) is refused at
# once, in the target's words; the time limit keeps a wait from hanging the suite.
mkfifo fifo
while IFS='|' read -r status args expected; do
  set +e
  # shellcheck disable=SC2086
  timeout 10 "$tool" $args > out.txt 2> err.txt
  got=$?
  set -e
  [ "$got" -eq "$status" ] || fail "$args: status $got, expected $status: $(cat err.txt)"
  [ "$(cat err.txt)" = "fontblock-tool: $expected" ] || fail "$args said $(cat err.txt)"
  [ ! -e bad.DAT ] || fail "$args wrote its file"
done <<'CASES'
2|import S.DAT --font 0 missing.bdf --out bad.DAT|File doesn't exist:missing.bdf
2|import S.DAT --font 0 bdf --out bad.DAT|Cannot open bdf: Is a directory
2|import S.DAT --font 0 fifo --out bad.DAT|Cannot open fifo: Not a regular file
2|import S.DAT --font 0 /dev/zero --out bad.DAT|Cannot open /dev/zero: Not a regular file
1|glyph S.DAT --font 0 copy all --from fifo --out bad.DAT|Cannot open fifo: Not a regular file
1|glyph S.DAT --font 0 restore 0x41 --from /dev/zero --out bad.DAT|Cannot open /dev/zero: Not a regular file
2|diff S.DAT fifo|Cannot open fifo: Not a regular file
2|diff /dev/zero S.DAT|Cannot open /dev/zero: Not a regular file
1|info fifo|Cannot open fifo: Not a regular file
2|play S.DAT /dev/zero|Cannot open /dev/zero: Not a regular file
2|play S.DAT bdf|Cannot open bdf: Is a directory
2|play S.DAT missing.txt|File doesn't exist:missing.txt
CASES
rm fifo
run 2 import S.DAT --font 0 bdf/font0.bdf --format bdf --codes index --out bad.DAT
[ "$(cat err.txt)" = "fontblock-tool: --codes goes with --format psf" ] || fail "import --codes of a BDF said $(cat err.txt)"
# A proportional font cropped or padded to one width comes back at that width.
run 0 export S.DAT --format psf --width 8 --font 1 psf
run 0 import S.DAT --font 1 psf/font1.psf --out psf.DAT
run 0 info psf.DAT
grep -q '^Font 1 .*widths 8; heights 8; ' out.txt || fail "the PSF export at --width 8 imported as $(grep '^Font 1' out.txt)"
rm -r psf psf.DAT

# Glyph: add, recode and remove again give back the store and the rebuilt file.
run 0 glyph S.DAT --font 2 add 0x7F --width 5 --height 6 --out G1.DAT
[ "$(cat out.txt)" = G1.DAT ] || fail "glyph add printed $(cat out.txt)"
run 1 diff S.DAT G1.DAT
grep -Eq '^  added +0x007F \(width 5, height 6, heightCode 197\)$' out.txt || fail "glyph add: $(cat out.txt)"
run 0 glyph G1.DAT recode 0x7F 0x2591 --font 2 --out G2.DAT
run 1 diff G1.DAT G2.DAT
grep -Eq '^  added +0x2591 ' out.txt || fail "glyph recode added no 0x2591: $(cat out.txt)"
grep -Eq '^  removed +0x007F ' out.txt || fail "glyph recode kept 0x007F: $(cat out.txt)"
run 0 glyph G2.DAT --font 2 remove 0x2591 --out G3.DAT
run 0 diff S.DAT G3.DAT
cmp -s G3.DAT ref.new || fail "add, recode and remove did not give back rebuild's file"
run 0 glyph S.DAT --font 0 remove 0x41
[ "$(cat out.txt)" = S.new ] || fail "glyph without --out printed $(cat out.txt)"
run 1 diff S.DAT S.new
rm S.new G1.DAT G2.DAT G3.DAT
while IFS='|' read -r status args message; do
  before=$(files)
  # shellcheck disable=SC2086
  run "$status" glyph $args
  [ ! -s out.txt ] || fail "glyph $args printed $(cat out.txt)"
  grep -qF -- "$message" err.txt || fail "glyph $args said $(cat err.txt), not $message"
  [ "$(files)" = "$before" ] || fail "glyph $args wrote a file"
done <<'CASES'
1|S.DAT --font 0 add 0x41 --width 5 --height 13|fontblock-tool: Font 0: The font already has a glyph 0x0041
1|S.DAT --font 0 add 0x7F --width 14 --height 13|fontblock-tool: Font 0: Glyph 0x007F: width 14; the font block holds widths 2 to 13
1|S.DAT --font 0 add 0x7F --width 5 --height 12|fontblock-tool: Font 0: Glyph 0x007F: height 12; the font block holds heights 6, 8 and 13
1|S.DAT --font 1 remove 0x61|fontblock-tool: Font 1: The font has no glyph 0x0061
1|S.DAT --font 3 recode 0x41 0x42|fontblock-tool: Font 3: The font already has a glyph 0x0042
1|S.DAT --font 0 --out ./S.DAT remove 0x41|fontblock-tool: The rebuilt file's name ./S.DAT denotes the target file itself; nothing written
1|MISSING.DAT --font 0 remove 0x41|fontblock-tool: File doesn't exist:MISSING.DAT
2|S.DAT --font 0 remove A|fontblock-tool: remove takes a code from 0 to 65535 (65 or 0x41), not A
2|S.DAT --font 0 recode 0x41 70000|fontblock-tool: recode takes a code from 0 to 65535 (65 or 0x41), not 70000
2|S.DAT --font 4 remove 0x41|fontblock-tool: glyph remove: --font: Value 4 not in range 0 to 3; see
2|S.DAT --font 0 add 0x7F --width 5|fontblock-tool: glyph add: --height is required; see
2|S.DAT --font 0|fontblock-tool: glyph: a subcommand is needed, one of add, remove, recode, transform, copy, restore, compose; see
CASES

# Diff: a target and its dump hold the same store; a file that cannot be read as
# either kind ends with 2.
run 0 diff S.DAT S.ppm
[ "$(head -2 out.txt)" = "$(printf 'A: S.DAT\nB: S.ppm (dump file)')" ] || fail "diff named $(head -2 out.txt)"
head -c 4000 S.DAT > short.DAT
printf 'junk' > junk.txt
while IFS='|' read -r a b message; do
  run 2 diff "$a" "$b"
  [ ! -s out.txt ] || fail "diff $a $b printed $(cat out.txt)"
  grep -qF -- "$message" err.txt || fail "diff $a $b said $(cat err.txt), not $message"
done <<'CASES'
S.DAT|MISSING|fontblock-tool: File doesn't exist:MISSING
bdf|S.DAT|fontblock-tool: Cannot open bdf: Is a directory
junk.txt|S.DAT|fontblock-tool: junk.txt is neither a target file
S.DAT|short.DAT|fontblock-tool: short.DAT is a target file whose font block cannot be read: File error 100 (Short read: the file ends before the bytes asked for) at
CASES

# A font name with control bytes reaches the terminal escaped, from info and diff alike;
# the JSON keeps it as JSON does.
offset=$(grep -abo 'Sample Text 13' S.DAT | head -1 | cut -d: -f1)
cp S.DAT esc.DAT
printf '\033[2J\233' | dd of=esc.DAT bs=1 seek="$offset" conv=notrunc status=none
run 0 info esc.DAT
grep -qF 'Font 0 "\x1b[2J\x9be Text 13  ": 112 glyphs' out.txt || fail "info showed the name as $(grep 'Font 0' out.txt)"
run 1 diff S.DAT esc.DAT
grep -qF '  name "Sample Text 13  " -> "\x1b[2J\x9be Text 13  "' out.txt || fail "diff showed the name as $(grep name out.txt)"
run 0 info --json esc.DAT
grep -qF '"name": "\u001b[2J' out.txt || fail "the JSON name is $(grep -m1 name out.txt)"
! LC_ALL=C grep -q $'\033' out.txt || fail "the JSON holds a raw escape byte"
rm esc.DAT

# The command line: what it cannot take is one line on standard error, status 2.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  run 2 $args
  [ ! -s out.txt ] || fail "'$args' printed $(cat out.txt)"
  [ "$(wc -l < err.txt)" -eq 1 ] || fail "'$args' said more than one line: $(cat err.txt)"
  ! grep -q $'\r' err.txt || fail "'$args' ended a line with \\r\\n"
  [ "$(head -c 16 err.txt)" = "fontblock-tool: " ] || fail "'$args' said $(cat err.txt)"
  grep -qF -- "$message" err.txt || fail "'$args' said $(cat err.txt), not $message"
done <<'CASES'
|a subcommand is needed, one of info, rebuild,
frob S.DAT|unknown subcommand frob; the subcommands are info, rebuild,
--bogus|unknown option --bogus
rebuild|rebuild: TARGET is required; see fontblock-tool rebuild --help
rebuild S.DAT --zz|rebuild: The following argument was not expected: --zz
glyph S.DAT --font 9 remove 0x41|glyph remove: --font: Value 9 not in range 0 to 3
glyph S.DAT --font 0 frob 0x41|glyph: unknown subcommand frob; the subcommands are add, remove, recode
export S.DAT --format gif x|export: --format: gif not in {bdf,psf,png,sheet}
diff S.DAT|diff: B is required
diff --json --quiet S.DAT S.DAT|diff: --json excludes --quiet
CASES
run 0 --help
grep -qx 'Usage: fontblock-tool \[OPTIONS\] SUBCOMMAND' out.txt || fail "--help said $(cat out.txt)"
! grep -qF "$tool" out.txt || fail "--help named the program by its path"
run 0 glyph --help
grep -qx 'Usage: fontblock-tool glyph \[OPTIONS\] TARGET SUBCOMMAND' out.txt || fail "glyph --help said $(cat out.txt)"
version=$(sed -n 's/^project(fontblock VERSION \([0-9.]*\) .*/\1/p' "$here/../CMakeLists.txt")
run 0 --version
[ "$(cat out.txt)" = "fontblock-tool $version" ] || fail "--version said $(cat out.txt), not $version"
# A file error says the code in words and ends with the code; the editor's own lines,
# through play, end with \n alone.
run 21 info --dump bdf
[ "$(cat err.txt)" = "fontblock-tool: File error 21 (Is a directory) at loadDump: open bdf" ] ||
  fail "info --dump of a directory said $(cat err.txt)"
printf 'expect-exit 1\n' > esc.txt
run 1 play MISSING.DAT esc.txt
[ "$(cat err.txt)" = "File doesn't exist:MISSING.DAT" ] || fail "play of a missing target said $(cat err.txt)"
! grep -q $'\r' err.txt || fail "play wrote a DOS line end on standard error"
rm esc.txt

# JSON: info --json says what info says, and diff --json what diff says.
json() { /usr/bin/python3 -c "import json, sys; $1" "${@:2}"; }
run 0 info S.DAT
cp out.txt info.txt
run 0 info --json S.DAT
json '
j = json.load(open("out.txt"))
c = j["checksum"]
lines = ["Target file:   %s" % j["target"], "Block start:   %d" % j["blockStart"],
         "Chain end:     %d" % j["chainEnd"], "Tail start:    %d" % j["tailStart"],
         "Block length:  %d bytes" % j["blockLength"],
         "Checksum:      stored 0x%08X, computed 0x%08X (%s)" % (c["stored"], c["computed"], "match" if c["match"] else "MISMATCH"),
         "Room to grow:  %d bytes of 0xFF filler" % j["roomToGrow"]]
for n, f in enumerate(j["fonts"]):
    lines.append("Font %d \x22%s\x22: %d glyphs in %d runs; widths %s; heights %s; %d bytes in the block" % (n, f["name"], f["glyphCount"], f["runs"],
                 ", ".join(map(str, f["widths"])), ", ".join(map(str, f["heights"])), f["blockBytes"]))
    assert len(f["glyphs"]) == f["glyphCount"], n
lines.append("Fixed parts:   %d bytes (head, run table trailer, width records, footer), %d bytes of section filler" % (j["fixedBytes"], j["fillerBytes"]))
# The sample is written by the encoder: its fonts, fixed parts and filler are its block.
assert j["fixedBytes"] + j["fillerBytes"] + sum(f["blockBytes"] for f in j["fonts"]) == j["blockLength"]
assert open(sys.argv[1]).read() == "\n".join(lines) + "\n", lines
' info.txt || fail "info --json does not say what info says"
run 0 glyph S.DAT --font 1 remove 0x41 --out one.DAT
run 0 glyph one.DAT --font 3 recode 0x42 0x7E --out two.DAT
run 1 diff S.DAT two.DAT
cp out.txt diff.txt
run 1 diff --json S.DAT two.DAT
json '
import re
j = json.load(open("out.txt"))
text = open(sys.argv[1]).read()
assert not j["equal"] and j["a"]["path"] == "S.DAT" and j["b"]["path"] == "two.DAT"
for f in j["fonts"]:
    m = re.search(r"^Font %d .*: (same, %d glyphs|(\d+) added, (\d+) removed, (\d+) changed)$" % (f["font"], f["glyphCount"]), text, re.M)
    assert m, f["font"]
    if f["same"]:
        assert m.group(2) is None, f["font"]
    else:
        assert [int(m.group(i)) for i in (2, 3, 4)] == [len(f["added"]), len(f["removed"]), len(f["changed"])], f["font"]
    for g in f["removed"]:
        assert "  removed 0x%04X (width %d, height %d, heightCode %d)" % (g["code"], g["width"], g["height"], g["heightCode"]) in text
    for g in f["added"]:
        assert "  added   0x%04X (width %d, height %d, heightCode %d)" % (g["code"], g["width"], g["height"], g["heightCode"]) in text
assert [f["font"] for f in j["fonts"] if not f["same"]] == [1, 3]
' diff.txt || fail "diff --json does not say what diff says: $(cat out.txt)"
# diff --quiet: the status alone, also for a file it cannot read.
for c in "0 S.DAT S.ppm" "1 S.DAT two.DAT" "2 S.DAT MISSING"; do
  # shellcheck disable=SC2086
  set -- $c
  run "$1" diff --quiet "$2" "$3"
  [ ! -s out.txt ] && [ ! -s err.txt ] || fail "diff --quiet $2 $3 printed $(cat out.txt err.txt)"
done
rm info.txt diff.txt one.DAT two.DAT

# --json on every command that writes: one JSON line per file, its path and size, and
# for a changed store the glyphs diff counts.
written() {  # written FILE [GLYPHS]: every line of out.txt names a file of its size
  json '
import os
for line in open("out.txt"):
    j = json.loads(line)
    assert j["bytes"] == os.path.getsize(j["path"]), j
    if len(sys.argv) > 2:
        assert j["glyphsChanged"] == int(sys.argv[2]), j
    else:
        assert "glyphsChanged" not in j, j
print("\n".join(json.loads(l)["path"] for l in open("out.txt")))
' "$@" > paths.txt || fail "$1: $(cat out.txt)"
  [ "$(cat paths.txt)" = "$1" ] || fail "the JSON lines name $(cat paths.txt), not $1"
}
run 0 rebuild --json S.DAT && written S.new
cmp -s S.new ref.new || fail "rebuild --json wrote another file"
run 0 dump S.DAT --json && written S.ppm
run 0 sample --json --force J.DAT && written J.DAT
run 0 export S.DAT --format bdf --json jbdf && written "$(printf 'jbdf/font%s.bdf\n' 0 1 2 3)"
run 0 glyph S.DAT --font 0 remove 0x41 --json && written S.new 1
run 0 glyph S.DAT --json --font 2 recode 0x41 0x7E --out J.DAT && written J.DAT 2
run 0 import S.DAT --font 0 bdf/font1.bdf --out J.DAT --json && written J.DAT 112
run 0 import S.DAT --font 0 wide.bdf --out J.DAT --fit --json && written J.DAT 1
json 'assert json.load(open("out.txt"))["fit"] == ["glyph \"uni0020\" (code 0x0020): width 14 made 13"]' ||
  fail "import --fit --json gave $(cat out.txt)"
rm -r paths.txt J.DAT jbdf S.new

# Without --out, import and glyph write the target's *.new, the file the editor's F2
# writes (here for a target in a directory with a dot in its name): a session on a copy,
# diff, then keep it or throw it away.
mkdir dir.v2
cp S.DAT dir.v2/FONTS.DAT
printf 'key F2\nkey Esc\nexpect-exit 0\n' > f2.txt
run 0 play dir.v2/FONTS.DAT f2.txt
mv dir.v2/FONTS.new editor.new
run 0 import dir.v2/FONTS.DAT --font 3 bdf/font3.bdf
[ "$(cat out.txt)" = dir.v2/FONTS.new ] || fail "import without --out printed $(cat out.txt)"
cmp -s dir.v2/FONTS.new editor.new || fail "import without --out did not write the editor's file"
run 0 glyph dir.v2/FONTS.DAT --font 3 remove 0x41
[ "$(cat out.txt)" = dir.v2/FONTS.new ] || fail "glyph without --out printed $(cat out.txt)"
[ "$(ls dir.v2)" = "$(printf 'FONTS.DAT\nFONTS.new')" ] || fail "glyph wrote $(ls dir.v2)"
run 1 diff dir.v2/FONTS.DAT dir.v2/FONTS.new
grep -q '^  removed 0x0041 ' out.txt || fail "the step's diff: $(cat out.txt)"
mv dir.v2/FONTS.new dir.v2/FONTS.DAT  # keep it
run 0 glyph dir.v2/FONTS.DAT --font 3 remove 0x42
rm dir.v2/FONTS.new  # throw it away
run 1 diff S.DAT dir.v2/FONTS.DAT
grep -q '^Font 3 .*: 0 added, 1 removed, 0 changed$' out.txt || fail "what was kept: $(cat out.txt)"
rm -r dir.v2 editor.new f2.txt

[ "$(sha256sum S.DAT)" = "$target" ] || fail "the target file was changed"
echo "tool end-to-end: export, import, glyph, diff, JSON and the command line all as expected"
