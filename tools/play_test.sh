#!/usr/bin/env bash
# End to end through the real binary: the menu keys that write files, driven by play
# scripts, must write exactly what fontblock-tool's rebuild and dump write, and the
# target must stay untouched.
set -euo pipefail
. "$(dirname "$0")/test_lib.sh"
enter_work

"$tool" sample SAMPLE.DAT
before=$(sha256sum SAMPLE.DAT)
"$tool" rebuild SAMPLE.DAT > /dev/null && mv SAMPLE.new ref.new
"$tool" dump SAMPLE.DAT > /dev/null && mv SAMPLE.ppm ref.ppm

play() {  # play SCRIPT-TEXT EXPECTED-STATUS
  printf '%b' "$1" > script.txt
  set +e
  "$tool" play SAMPLE.DAT script.txt > out.txt 2> err.txt
  local status=$?
  set -e
  [ "$status" -eq "$2" ] || fail "script '$1' ended with $status, expected $2: $(cat err.txt)"
  [ "$(sha256sum SAMPLE.DAT)" = "$before" ] || fail "script '$1' changed the target file"
}

for keys in "key F2" "key <"; do
  rm -f SAMPLE.new
  play "$keys\nkey Esc\nexpect-exit 0\n" 0
  cmp SAMPLE.new ref.new || fail "$keys: rebuilt file differs from fontblock-tool rebuild"
done

for keys in "key Shift+F2" "key U"; do
  rm -f SAMPLE.ppm
  play "$keys\nkey Esc\nexpect-exit 0\n" 0
  cmp SAMPLE.ppm ref.ppm || fail "$keys: dump differs from fontblock-tool dump"
done

# A dump with another name for font 0: loading it (Shift+F3 or V) and saving again gives
# it back; reloading the target (F3 or =) in between gives the target's store back.
cp ref.ppm edited.ppm
printf 'Z' | dd of=edited.ppm bs=1 seek=1 conv=notrunc status=none
for keys in "key Shift+F3" "key V"; do
  cp edited.ppm SAMPLE.ppm
  play "$keys\nkey U\nkey Esc\n" 0
  cmp SAMPLE.ppm edited.ppm || fail "$keys: the loaded dump did not come back"
done
for keys in "key F3" "key ="; do
  cp edited.ppm SAMPLE.ppm
  play "key V\n$keys\nkey U\nkey Esc\n" 0
  cmp SAMPLE.ppm ref.ppm || fail "$keys: reload did not restore the target's fonts"
done

play "key F1\n" 3
grep -q "script ended" err.txt || fail "no message when the script ran out"
play "key F1\nexpect-exit 0\n" 4
printf '' > script.txt
set +e; "$tool" play MISSING.DAT script.txt > out.txt 2> err.txt; status=$?; set -e
[ "$status" -eq 1 ] || fail "missing target ended with $status"
grep -q "File doesn't exist:MISSING.DAT" err.txt || fail "no message for a missing target"

# The script is read as it is played: a bad line ends the run (status 2) when it is
# reached, after the events before it, and is quoted with its control bytes escaped.
rm -f SAMPLE.new
play "key F2\nkey Nope\033[2J\nkey Esc\n" 2
[ "$(cat err.txt)" = 'fontblock-tool: script.txt: script line 2: unknown key: key Nope\x1b[2J' ] ||
  fail "a bad line said $(cat err.txt)"
cmp SAMPLE.new ref.new || fail "the events before a bad line were not played"
# From a pipe, the program runs (and writes its files) before the script has ended.
rm -f SAMPLE.new
mkfifo pipe
"$tool" play SAMPLE.DAT pipe > out.txt 2> err.txt &
pid=$!
exec 3> pipe
printf 'key F2\n' >&3
tries=0
until [ -e SAMPLE.new ]; do
  tries=$((tries + 1))
  [ $tries -lt 200 ] || { exec 3>&-; fail "play did not start before its script ended"; }
  sleep 0.05
done
printf 'key Esc\nexpect-exit 0\n' >&3
exec 3>&-
set +e; wait $pid; status=$?; set -e
[ "$status" -eq 0 ] || fail "play from a pipe ended with $status: $(cat err.txt)"
cmp SAMPLE.new ref.new || fail "play from a pipe wrote another rebuilt file"
rm pipe

# A snap may not replace the script it is read from, by its own name or through a link:
# status 4, the script as it was.
: > s3.txt
ln -s s3.txt link.txt
ln s3.txt hard.txt
for snap in s3.txt ./link.txt hard.txt; do
  printf 'snap %s\nkey Esc\n' "$snap" > s3.txt
  kept=$(sha256sum s3.txt)
  set +e; "$tool" play SAMPLE.DAT s3.txt > out.txt 2> err.txt; status=$?; set -e
  [ "$status" -eq 4 ] || fail "a snap of $snap over the script ended with $status: $(cat err.txt)"
  [ "$(cat err.txt)" = "play: line 1: The snap $snap denotes the script s3.txt itself; nothing written" ] ||
    fail "a snap of $snap over the script said $(cat err.txt)"
  [ "$(sha256sum s3.txt)" = "$kept" ] || fail "a snap of $snap replaced the script"
done
rm s3.txt link.txt hard.txt

# A line without end, from a pipe: refused once it passes 4096 bytes, quoted by its start,
# in one write (where strace is there to count them).
line=$(printf 'y%.0s' $(seq 80))
set +e
yes | tr -d '\n' | timeout 10 "$tool" play SAMPLE.DAT /dev/stdin > out.txt 2> err.txt
status=$?
set -e
[ "$status" -eq 2 ] || fail "an endless line ended with $status"
[ "$(cat err.txt)" = "fontblock-tool: /dev/stdin: script line 1: longer than 4096 bytes: $line..." ] ||
  fail "an endless line said $(head -c 300 err.txt)"
if command -v strace > /dev/null && strace -o /dev/null true 2> /dev/null; then
  printf 'key F1\nkey %s\n' "$(head -c 4000 /dev/zero | tr '\0' x)" > long.txt
  set +e
  # LeakSanitizer cannot run under a tracer: in the sanitized build it would add its own
  # complaint to standard error.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -e trace=write -o trace.txt "$tool" play SAMPLE.DAT long.txt > out.txt 2> err.txt
  set -e
  [ "$(grep -c '^[0-9]* *write(2,' trace.txt)" -eq 1 ] ||
    fail "a bad line took $(grep -c '^[0-9]* *write(2,' trace.txt) writes"
  rm long.txt trace.txt
fi

# An edit in the glyph editor reaches both files: paint cell (1, 2) of glyph 0 of font 0
# with the left button (pixel (32, 100), driver x 64), widen it once, then F2 and U.
rm -f SAMPLE.new SAMPLE.ppm
play "key F4\nmouse 64 100 left\nmouse 64 100\nkey Right\nkey Esc\nkey F2\nkey U\nkey Esc\nexpect-exit 0\n" 0
"$tool" info --json SAMPLE.DAT > before.json
"$tool" info --json SAMPLE.new > rebuilt.json
"$tool" info --json --dump SAMPLE.ppm > dumped.json
python3 - before.json rebuilt.json dumped.json <<'PY' || fail "the edit did not reach the files as made"
import json, sys
before, rebuilt, dumped = (json.load(open(f)) for f in sys.argv[1:4])
g0, g1 = before["fonts"][0]["glyphs"][0], rebuilt["fonts"][0]["glyphs"][0]
assert g1["width"] == g0["width"] + 1, (g0, g1)
assert g1["rows"][2] == g0["rows"][2] | 2, (g0, g1)
# Everything else is unchanged, and the dump holds exactly the rebuilt store.
for f in range(4):
    a, b = before["fonts"][f]["glyphs"], rebuilt["fonts"][f]["glyphs"]
    assert len(a) == len(b)
    for i, (x, y) in enumerate(zip(a, b)):
        if (f, i) != (0, 0):
            assert x == y, (f, i, x, y)
    d = dumped["fonts"][f]["glyphs"]
    assert [{k: v for k, v in g.items() if k != "rowOffset"} for g in d] == b
PY

[ "$(sha256sum SAMPLE.DAT)" = "$before" ] || fail "the target file was changed"

# A signal while the rebuilt file is being written: status 255, the temporary file gone,
# the previous rebuilt file and the target untouched. The target is made large so that
# the write lasts long enough to be caught while its temporary file exists: a named one
# beside the output or, where the file system has them, an unnamed one that the process
# holds open in this directory.
here=$(pwd -P)
writing() { compgen -G 'BIG.new.~fb*' > /dev/null || [[ "$(ls -l "/proc/$1/fd" 2> /dev/null)" == *"$here/#"*" (deleted)"* ]]; }
cp SAMPLE.DAT BIG.DAT
head -c 80000000 /dev/zero >> BIG.DAT
big=$(sha256sum BIG.DAT)
printf 'previous' > BIG.new
printf 'key F2\nkey Esc\n' > big.txt
set -m  # background jobs of their own, which do not ignore SIGINT
for sig in INT TERM HUP; do
  for cmd in rebuild play; do
    if [ "$cmd" = play ]; then "$tool" play BIG.DAT big.txt > out.txt 2> err.txt & else "$tool" rebuild BIG.DAT > out.txt 2> err.txt & fi
    pid=$!
    tries=0
    until writing $pid; do
      tries=$((tries + 1))
      [ $tries -lt 2000000 ] && kill -0 $pid 2> /dev/null || fail "$cmd: no temporary file seen before the end"
    done
    kill -$sig $pid
    set +e; wait $pid; status=$?; set -e
    [ "$status" -eq 255 ] || fail "$cmd: SIG$sig during the write ended with $status, expected 255"
    ! compgen -G 'BIG.new.~fb*' > /dev/null || fail "$cmd: SIG$sig left a temporary file: $(ls BIG.new.~fb*)"
    [ "$(cat BIG.new)" = previous ] || fail "$cmd: SIG$sig replaced the previous rebuilt file"
    [ "$(sha256sum BIG.DAT)" = "$big" ] || fail "$cmd: SIG$sig changed the target file"
  done
done
set +m
echo "play end-to-end: all cases passed"
