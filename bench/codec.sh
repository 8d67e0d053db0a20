#!/usr/bin/env bash
# Codec speed and memory on a large target: a 256 MiB file with the sample's font block
# near its end. Prints how long `fontblock-tool rebuild` takes against `cp` of the same
# file and `fontblock-tool info` against `cat FILE > /dev/null` (best of several runs,
# warm page cache), and the tool's peak memory.
# Then a 64 MiB header chain of 3-byte links (the signature, then 00 00 03 repeated),
# whose walk is timed against the signature search over a file of the same size.
# Targets: rebuild <= 1.3 x cp, info <= 1.5 x cat, peak memory < 16 MiB, chain walk
# within a few times the signature search (one header every 3 bytes, each a dependent
# load).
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

# The chain: every header links to one 3 bytes further on, to the end of the file,
# where the last one cannot be read whole (status 100). The same size of random bytes
# has no signature, so its `info` is the signature search alone.
python3 -c '
import sys
n = (64 * 1024 * 1024 - 7) // 3
sys.stdout.buffer.write(b"PPM\x00V\x00\x00" + b"\x00\x00\x03" * n)' > CHAIN.DAT
for _ in $(seq 64); do cat "mib"; done > NOSIG.DAT
tChain=$(best sh -c '"$0" info CHAIN.DAT > /dev/null 2>&1; [ $? -eq 100 ]' "$tool")
tSearch=$(best sh -c '"$0" info NOSIG.DAT > /dev/null 2>&1; [ $? -eq 1 ]' "$tool")
printf 'search  %.3f s   chain   %.3f s   ratio %.2f (%d headers of 3 bytes)\n' "$tSearch" "$tChain" \
  "$(echo "$tChain / $tSearch" | bc -l)" $(( ($(stat -c %s CHAIN.DAT) - 592) / 3 ))
