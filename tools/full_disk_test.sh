#!/usr/bin/env bash
# The rebuilt file, the dump, the exported BDF files and PNG charts and the sample
# written onto a real, full file system (a small tmpfs): each write fails (the tool's
# commands with the short-write status 101 and a report in words, the editor with a notice after
# which its menu goes on), the previous file of that name stays as it was, no temporary
# file is left (the space is given back) and the target is never written. Mounting needs root; without it the test is skipped
# (exit 77) with the reason printed.
set -euo pipefail
tool=$1

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "the full-disk test mounts a tmpfs and needs root"
work=$(mktemp -d)
disk=$work/disk
mkdir "$disk"
if ! mount -t tmpfs -o size=1m tmpfs "$disk" 2> "$work/mount.err"; then
  reason=$(cat "$work/mount.err")
  rm -rf "$work"
  skip "cannot mount a tmpfs: $reason"
fi
trap 'cd /; umount "$disk"; rm -rf "$work"' EXIT
cd "$disk"

"$tool" sample T.DAT
printf 'the previous rebuilt file' > T.new
printf 'the previous dump file' > T.ppm
printf 'the previous sample' > S.DAT
mkdir bdf png
for f in 0 1 2 3; do
  printf 'the previous font%s.bdf' $f > bdf/font$f.bdf
  printf 'the previous font%s.png' $f > png/font$f.png
done
dd if=/dev/zero of=room bs=4096 count=2 status=none  # freed below: the writes start, then fail
dd if=/dev/zero of=fill bs=4096 status=none 2> /dev/null || true
rm room
target=$(sha256sum T.DAT)
used=$(df --output=used . | tail -1)

run() {  # run NAME STATUS COMMAND...: STATUS 101 with a report, or 0
  local name=$1 expected=$2
  shift 2
  set +e
  "$@" > out.txt 2> err.txt
  local status=$?
  set -e
  [ "$status" -eq "$expected" ] || fail "$name on a full disk ended with $status, expected $expected: $(cat out.txt err.txt)"
  [ "$expected" -eq 0 ] || grep -qF "File error 101 (Short write: not all bytes were stored (is the disk full?)) at " err.txt || fail "$name: no report of the failure: $(cat out.txt err.txt)"
  [ -z "$(find . -name '*.~fb*')" ] || fail "$name left a temporary file: $(find . -name '*.~fb*')"
  [ "$(sha256sum T.DAT)" = "$target" ] || fail "$name changed the target file"
  rm out.txt err.txt
  [ "$(df --output=used . | tail -1)" = "$used" ] || fail "$name did not give the disk space back"
}

run "rebuild" 101 "$tool" rebuild T.DAT
[ "$(cat T.new)" = "the previous rebuilt file" ] || fail "the failed rebuild replaced T.new"
run "dump" 101 "$tool" dump T.DAT
[ "$(cat T.ppm)" = "the previous dump file" ] || fail "the failed dump replaced T.ppm"
for keys in "key F2" "key Shift+F2"; do
  # The failure is a notice; a key returns to the menu, Esc ends the program.
  printf '%s\nkey Space\nkey Esc\nexpect-exit 0\n' "$keys" > "$work/script.txt"
  run "play $keys" 0 "$tool" play T.DAT "$work/script.txt"
  [ "$(cat T.new)" = "the previous rebuilt file" ] || fail "play $keys replaced T.new"
  [ "$(cat T.ppm)" = "the previous dump file" ] || fail "play $keys replaced T.ppm"
done

# Export (the first file is larger than the room left) and the sample.
previousFiles() { for f in 0 1 2 3; do cat bdf/font$f.bdf png/font$f.png; echo; done; cat S.DAT; }
previous=$(previousFiles)
run "export bdf" 101 "$tool" export T.DAT --format bdf bdf
run "export png" 101 "$tool" export T.DAT --format png --scale 16 png
run "sample" 101 "$tool" sample --force S.DAT
[ "$(previousFiles)" = "$previous" ] || fail "a failed export or sample replaced a previous file"

# With room again, both are written and replace the previous files.
rm fill
"$tool" rebuild T.DAT > /dev/null
"$tool" dump T.DAT > /dev/null
[ "$(stat -c %s T.new)" = "$(stat -c %s T.DAT)" ] || fail "the rebuilt file was not written once there was room"
[ "$(stat -c %s T.ppm)" = 102508 ] || fail "the dump was not written once there was room"
"$tool" export T.DAT --format bdf bdf > /dev/null
"$tool" export T.DAT --format png --scale 16 png > /dev/null
"$tool" sample --force S.DAT
for f in 0 1 2 3; do
  [ "$(head -c 10 bdf/font$f.bdf)" = "STARTFONT " ] || fail "bdf/font$f.bdf was not written once there was room"
  [ "$(head -c 4 png/font$f.png | tail -c 3)" = PNG ] || fail "png/font$f.png was not written once there was room"
done
cmp -s S.DAT T.DAT || fail "the sample was not written once there was room"
[ -z "$(find . -name '*.~fb*')" ] || fail "a temporary file was left after success"
[ "$(sha256sum T.DAT)" = "$target" ] || fail "the target file was changed"
echo "full disk: all cases passed"
