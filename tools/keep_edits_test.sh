#!/usr/bin/env bash
# Edits survive a failed write, end to end through `fontblock-tool play`: a glyph is
# edited, F2 fails because the rebuilt file's name T.new is taken by a directory, a
# notice shows instead of the program ending, one key returns to the menu, and Shift+F2
# then saves the edited store to the dump. Nothing is left of the failed write, and once
# the name is free the rebuild works.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
enter_work

"$tool" sample T.DAT
target=$(sha256sum T.DAT)
mkdir T.new

# Paint cell (1, 2) of glyph 0 of font 0 (pixel (32, 100), driver x 64) in the editor.
cat > script.txt <<'PLAY'
snap menu.png
key F4
mouse 64 100 left
mouse 64 100
key Esc
key F2
snap notice.png
key Space
snap back.png
key Shift+F2
key Esc
expect-exit 0
PLAY
set +e
"$tool" play T.DAT script.txt > out.txt 2> err.txt
status=$?
set -e
[ "$status" -eq 0 ] || fail "the run ended with $status, expected 0: $(cat out.txt err.txt)"
[ ! -s out.txt ] || fail "the failed rebuild printed a report as if the program ended: $(cat out.txt)"
! cmp -s menu.png notice.png || fail "no notice was shown after the failed rebuild"
cmp -s menu.png back.png || fail "the key after the notice did not return to the menu"
[ -d T.new ] && [ -z "$(ls -A T.new)" ] || fail "the directory T.new was changed"
[ "$(sha256sum T.DAT)" = "$target" ] || fail "the target file was changed"
expected="T.DAT T.new T.ppm back.png err.txt menu.png notice.png out.txt script.txt"
[ "$(ls -A | tr '\n' ' ' | sed 's/ $//')" = "$expected" ] || fail "files left behind: $(ls -A)"

# The dump holds the edit.
edited() {  # edited BEFORE.json AFTER.json: glyph 0 of font 0 has the painted pixel
  python3 - "$1" "$2" <<'PY'
import json, sys
before, after = (json.load(open(f)) for f in sys.argv[1:3])
g0, g1 = before["fonts"][0]["glyphs"][0], after["fonts"][0]["glyphs"][0]
assert g0["rows"][2] & 2 == 0, g0
assert g1["rows"][2] == g0["rows"][2] | 2, (g0, g1)
assert g1["width"] == g0["width"], (g0, g1)
PY
}
"$tool" info --json T.DAT > before.json
"$tool" info --json --dump T.ppm > dumped.json
edited before.json dumped.json || fail "the dump does not hold the edit made before the failed rebuild"

# With the name free, the edits come back from the dump and the rebuild writes them.
rmdir T.new
printf 'key Shift+F3\nkey F2\nkey Esc\nexpect-exit 0\n' > again.txt
"$tool" play T.DAT again.txt > out.txt 2> err.txt || fail "the second rebuild failed: $(cat out.txt err.txt)"
[ -f T.new ] || fail "no rebuilt file once the name was free"
"$tool" info --json T.new > rebuilt.json
edited before.json rebuilt.json || fail "the rebuilt file does not hold the edit"
echo "keep edits: all cases passed"
