#!/usr/bin/env bash
# The rebuild on a file system that clones (XFS with reflink, on a loop device): the
# output is byte for byte the one written on an ordinary file system, the target stays
# as it was, and the output shares the target's blocks (its extents are marked shared),
# except those from blockStart to tailStart, so it was cloned rather than copied. For a rebuild that keeps the block's length and
# for one that grows it, with the block at the end and at the start of the file.
# Making and mounting the image needs root and a loop device; without them the test is
# skipped (exit 77) with the reason printed.
set -euo pipefail
tool=$(realpath "$1")

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "the clone test mounts an XFS image and needs root"
for command in mkfs.xfs losetup filefrag; do
  command -v "$command" > /dev/null || skip "$command is missing (xfsprogs, mount, e2fsprogs)"
done
work=$(mktemp -d)
mnt=$work/xfs
loop=""
cleanup() {
  cd /
  if mountpoint -q "$mnt"; then umount "$mnt" || umount -l "$mnt"; fi
  if [ -n "$loop" ]; then losetup -d "$loop" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$mnt" "$work/plain"
truncate -s 512M "$work/xfs.img"
mkfs.xfs -q -m reflink=1 "$work/xfs.img" > "$work/mkfs.out" 2>&1 ||
  skip "mkfs.xfs -m reflink=1 fails: $(cat "$work/mkfs.out")"
loop=$(losetup -f --show "$work/xfs.img" 2> "$work/losetup.err") ||
  skip "no loop device: $(cat "$work/losetup.err")"
mount "$loop" "$mnt" 2> "$work/mount.err" || skip "cannot mount the XFS image: $(cat "$work/mount.err")"

cd "$work"
"$tool" sample sample.dat > /dev/null
head -c $((8 * 1024 * 1024)) /dev/urandom > random
{ cat random sample.dat; } > plain/END.DAT
{ cat sample.dat random; } > plain/START.DAT
cp plain/END.DAT plain/START.DAT "$mnt/"
sync

# Blocks of FILE that it shares with no other file, by filefrag.
unshared() { filefrag -v "$1" | awk -F: '$1 ~ /^ *[0-9]+$/ && !/shared/ { n += $4 } END { print n + 0 }'; }
# A field of `fontblock-tool info FILE`.
field() { "$tool" info "$1" | sed -n "s/^$2: *\([0-9]*\).*/\1/p"; }
block=$(stat -f -c %S "$mnt")

# `change N FILE`: rebuild FILE as it is (N = 1), or with a glyph added (N = 2).
change() {
  case $1 in
    1) "$tool" rebuild "$2" ;;
    2) "$tool" glyph "$2" --font 0 add 0xFE --width 5 --height 13 ;;
  esac
}

for name in END START; do
  for n in 1 2; do
    where="block at the ${name,,}, $([ "$n" = 1 ] && echo "rebuilt as it is" || echo "a glyph added")"
    target=$(sha256sum < "$mnt/$name.DAT")
    change "$n" "plain/$name.DAT" > /dev/null || fail "$where: the rebuild on $(stat -f -c %T plain) failed"
    change "$n" "$mnt/$name.DAT" > /dev/null || fail "$where: the rebuild on XFS failed"
    cmp "plain/$name.new" "$mnt/$name.new" || fail "$where: the output on XFS differs"
    if [ "$n" = 2 ] && cmp -s "plain/$name.DAT" "plain/$name.new"; then
      fail "$where: the glyph changed nothing"
    fi
    [ "$(sha256sum < "$mnt/$name.DAT")" = "$target" ] || fail "$where: the target changed"
    cmp "plain/$name.DAT" "$mnt/$name.DAT" || fail "$where: the target differs from the copy's"
    # Cloned, only the blocks from blockStart to tailStart were written.
    differs=$(($(field "$mnt/$name.DAT" "Tail start") - $(field "$mnt/$name.DAT" "Block start")))
    [ "$(unshared "$mnt/$name.new")" -le $((differs / block + 2)) ] ||
      fail "$where: the output shares too few blocks with the target: $(filefrag -v "$mnt/$name.new")"
    [ -z "$(find "$mnt" -name '*.~fb*')" ] || fail "$where left a temporary file"
    rm "plain/$name.new" "$mnt/$name.new"
  done
done
echo "PASS: clones on XFS match the copies"
