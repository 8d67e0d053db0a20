#!/usr/bin/env bash
# Codec speed and memory on large targets, printed as one table: figure, measured, target.
# Each ratio is the median over $RUNS interleaved pairs (A B A B ...), each run on a warm
# page cache with no writeback of an earlier run pending, the outputs removed before it.
#   - `fontblock-tool rebuild` of a $MIB MiB target against `cp F G && sync G` (the rebuild
#     also flushes its output before renaming it), the font block at the end and at the
#     start of the file;
#   - the same on an XFS image with reflink on a loop device, against
#     `cp --reflink=always F G && sync G` (only as root; the row says why it is skipped);
#   - `fontblock-tool info` against `cat F > /dev/null`;
#   - each command's peak memory on a 1 GiB target.
# Then a 64 MiB header chain of 3-byte links, whose walk is timed against the signature
# search over a file of the same size.
# A further row is one call of `row FIGURE MEASURED TARGET`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$root/build/tools/fontblock-tool}
runs=${RUNS:-7}
mib=${MIB:-256}
# Run it on a real disk (TMPDIR=DIR): on tmpfs the rebuild cannot write past the page cache.
work=$(mktemp -d "${TMPDIR:-/tmp}/codec-bench.XXXXXX")
mnt=""
loop=""
cleanup() {
  if [ -n "$mnt" ]; then umount "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null || true; fi
  if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

rows=()
row() { rows+=("$(printf '| %s | %s | %s |' "$1" "$2" "$3")"); }

"$tool" sample sample.dat > /dev/null
# Copies of one random MiB: data with every byte value, as real files have.
head -c $((1024 * 1024)) /dev/urandom > mib
repeat() { for _ in $(seq "$1"); do cat mib; done; }
{ repeat "$mib"; cat sample.dat; } > END.DAT
{ cat sample.dat; repeat "$mib"; } > START.DAT

# Wall time of one run of a command, in seconds.
timed() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  echo "$EPOCHREALTIME - $start" | bc -l
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# `pair NAME CLEAN -- A... -- B...`: $runs interleaved runs of A and B, `CLEAN` (a
# command) before each; sets pairA, pairB (median seconds) and pairRatio (median of B/A).
pair() {
  local clean=$1
  shift 2
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local ta=() tb=() ratios=()
  for _ in $(seq "$runs"); do
    eval "$clean"; sync
    ta+=("$(timed "${a[@]}")")
    eval "$clean"; sync
    tb+=("$(timed "${b[@]}")")
    ratios+=("$(echo "${tb[-1]} / ${ta[-1]}" | bc -l)")
  done
  pairA=$(printf '%s\n' "${ta[@]}" | median)
  pairB=$(printf '%s\n' "${tb[@]}" | median)
  pairRatio=$(printf '%s\n' "${ratios[@]}" | median)
}
measured() { printf '%.2fx (%.3f s vs %.3f s)' "$pairRatio" "$pairB" "$pairA"; }

for where in END START; do
  cat "$where.DAT" > /dev/null  # warm the cache
  pair "rm -f $where.new COPY.DAT" -- sh -c "cp $where.DAT COPY.DAT && sync COPY.DAT" \
    -- "$tool" rebuild "$where.DAT"
  "$tool" rebuild "$where.DAT" > /dev/null
  row "rebuild of $mib MiB (block at the ${where,,}) vs \`cp F G && sync G\`" "$(measured)" "<= 0.6x"
done

# The same target on a small XFS image with reflink: the rebuild clones it there.
if [ "$(id -u)" -ne 0 ]; then
  row "rebuild of $mib MiB vs \`cp --reflink=always F G && sync G\`, XFS" "skipped: not root" "<= 3x"
elif ! truncate -s $((3 * mib + 400))M xfs.img || ! mkfs.xfs -q -m reflink=1 xfs.img ||
  ! loop=$(losetup -f --show xfs.img 2> /dev/null); then
  loop=""
  row "rebuild of $mib MiB vs \`cp --reflink=always F G && sync G\`, XFS" "skipped: no loop device" "<= 3x"
else
  mnt=$work/xfs
  mkdir "$mnt"
  mount "$loop" "$mnt"
  cp END.DAT "$mnt/END.DAT"
  sync
  pair "rm -f $mnt/END.new $mnt/COPY.DAT" \
    -- sh -c "cp --reflink=always $mnt/END.DAT $mnt/COPY.DAT && sync $mnt/COPY.DAT" \
    -- "$tool" rebuild "$mnt/END.DAT"
  row "rebuild of $mib MiB vs \`cp --reflink=always F G && sync G\`, XFS" "$(measured)" "<= 3x"
fi

pair ":" -- sh -c "cat END.DAT > /dev/null" -- "$tool" info END.DAT
row "\`info\` on $mib MiB vs \`cat F > /dev/null\`" "$(measured)" "<= 0.9x"

# Peak memory of each command on a 1 GiB target.
{ repeat 1024; cat sample.dat; } > GIB.DAT
rm -f END.DAT START.DAT
peak() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1; }
"$tool" dump GIB.DAT > /dev/null
for command in "info GIB.DAT" "rebuild GIB.DAT" "dump GIB.DAT" "export GIB.DAT out" \
  "diff GIB.DAT GIB.ppm"; do
  rm -rf out GIB.new
  # shellcheck disable=SC2086  # the command's words
  row "peak memory of \`${command%% *}\`, 1 GiB target" "$(peak "$tool" $command) KiB" "< 8192 KiB"
done
rm -f GIB.DAT GIB.new

# The chain: every header links to one 3 bytes further on, to the end of the file,
# where the last one cannot be read whole (status 100). The same size of random bytes
# has no signature, so its `info` is the signature search alone.
/usr/bin/python3 -c '
import sys
n = (64 * 1024 * 1024 - 7) // 3
sys.stdout.buffer.write(b"PPM\x00V\x00\x00" + b"\x00\x00\x03" * n)' > CHAIN.DAT
repeat 64 > NOSIG.DAT
pair ":" -- sh -c '"$0" info NOSIG.DAT; [ $? -eq 1 ]' "$tool" \
  -- sh -c '"$0" info CHAIN.DAT; [ $? -eq 100 ]' "$tool"
row "header chain walk (one header every 3 bytes, 64 MiB) vs the signature search" \
  "$(measured)" "a few times"

printf '| figure | measured | target |\n|---|---|---|\n'
printf '%s\n' "${rows[@]}"
