#!/usr/bin/env bash
# Codec speed and memory on a large target: a 256 MiB file with the sample's font block
# near its end. Prints how long `fontblock-tool rebuild` takes against `cp` of the same
# file and `fontblock-tool info` against `cat FILE > /dev/null` (best of several runs,
# warm page cache), and the tool's peak memory.
# Targets: rebuild <= 1.3 x cp, info <= 1.5 x cat, peak memory < 16 MiB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$root/build/tools/fontblock-tool}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$tool" sample "sample.dat"
# 256 copies of one random MiB: data with every byte value, as real files have.
head -c $((1024 * 1024)) /dev/urandom > "mib"
for _ in $(seq 256); do cat "mib"; done > "BIG.DAT"
cat "sample.dat" >> "BIG.DAT"
size=$(stat -c %s "BIG.DAT")

# Best wall time of $runs runs of a command, in seconds.
best() {
  local bestTime=999999
  for _ in $(seq "$runs"); do
    local start end t
    rm -f COPY.DAT BIG.new
    sync  # no writeback of an earlier run in the timing
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if (( $(echo "$t < $bestTime" | bc -l) )); then bestTime=$t; fi
  done
  echo "$bestTime"
}

cat "BIG.DAT" > /dev/null  # warm the cache
tCp=$(best cp "BIG.DAT" "COPY.DAT")
# The rebuild flushes its output to disk before it renames it into place; cp does not.
tCpSync=$(best sh -c 'cp BIG.DAT COPY.DAT && sync COPY.DAT')
tRebuild=$(best "$tool" rebuild "BIG.DAT")
tCat=$(best sh -c "cat 'BIG.DAT' > /dev/null")
tInfo=$(best "$tool" info "BIG.DAT")
memRebuild=$(/usr/bin/time -f %M "$tool" rebuild "BIG.DAT" 2>&1 >/dev/null | tail -1)
memInfo=$(/usr/bin/time -f %M "$tool" info "BIG.DAT" 2>&1 >/dev/null | tail -1)
cmp -s <(tail -c +$((size - 4096)) "BIG.DAT") <(tail -c +$((size - 4096)) "BIG.new")

printf 'target: %d bytes, block at the end\n' "$size"
printf 'cp      %.3f s   rebuild %.3f s   ratio %.2f (target <= 1.30)\n' "$tCp" "$tRebuild" "$(echo "$tRebuild / $tCp" | bc -l)"
printf 'cp+sync %.3f s   rebuild %.3f s   ratio %.2f (both flush to disk)\n' "$tCpSync" "$tRebuild" "$(echo "$tRebuild / $tCpSync" | bc -l)"
printf 'cat     %.3f s   info    %.3f s   ratio %.2f (target <= 1.50)\n' "$tCat" "$tInfo" "$(echo "$tInfo / $tCat" | bc -l)"
printf 'peak memory: rebuild %d KiB, info %d KiB (target < 16384)\n' "$memRebuild" "$memInfo"
