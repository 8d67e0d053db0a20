#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each of them
# for SECONDS (default 60), all at once. Seeds come from fuzz_seeds (the sample target
# and the tests' block writer, their dumps, and their fonts as BDF files) and, where
# pcf2bdf is installed, the misc-fixed fonts of /usr/share/fonts/X11/misc as BDF files;
# the same fonts as PCF files, and Wine's FON files and their FNT fonts, seed the PCF
# and FNT targets;
# what the runs find is kept in build-fuzz/corpus/ for the next run. A finding (crash, sanitizer report, timeout) fails the script; its input is
# left in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(fuzz_target_load fuzz_dump_load fuzz_rebuild fuzz_bdf_import fuzz_pcf_import fuzz_fnt_import
  fuzz_sheet_import fuzz_png_read)

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS="$flags" \
  -DFONTBLOCK_FUZZ=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" fuzz_seeds >/dev/null

declare -A seedsOf=([fuzz_target_load]=target [fuzz_dump_load]=dump [fuzz_rebuild]=rebuild
  [fuzz_bdf_import]=bdf [fuzz_pcf_import]=pcf [fuzz_fnt_import]=fnt [fuzz_sheet_import]=sheet
  [fuzz_png_read]=sheet)
# A dump is 102508 bytes; targets stay small enough to mutate quickly but may cross the
# 60000-byte chunk of the search. A BDF file of a small font (misc-fixed 6x13 in
# ISO 8859-1) is some 30 KB.
declare -A maxLen=([fuzz_target_load]=131072 [fuzz_dump_load]=110000 [fuzz_rebuild]=131072
  [fuzz_bdf_import]=65536 [fuzz_pcf_import]=65536 [fuzz_fnt_import]=65536
  [fuzz_sheet_import]=65536 [fuzz_png_read]=65536)
# The PNG readers keep a budget of tens of MiB; past 256 MiB, in use or in one allocation,
# is a finding (ASan's quarantine of freed memory is cut from 256 MiB to 16 for them).
declare -A memoryMb=([fuzz_sheet_import]=256 [fuzz_png_read]=256)

rm -rf "$dir/seeds"
mkdir -p "$dir/seeds"/{target,dump,rebuild,bdf,pcf,fnt,sheet} "$dir/findings"
"$dir/fuzz/fuzz_seeds" "$dir/seeds"
if command -v pcf2bdf > /dev/null; then
  for font in /usr/share/fonts/X11/misc/*.pcf.gz; do
    [ -e "$font" ] || continue
    out="$dir/seeds/bdf/misc-$(basename "$font" .pcf.gz).bdf"
    pcf2bdf -o "$out" "$font" 2> /dev/null || rm -f "$out"
    if [ -e "$out" ] && [ "$(stat -c %s "$out")" -gt "${maxLen[fuzz_bdf_import]}" ]; then rm "$out"; fi
  done
fi
# PCF seeds: the misc fonts as they are, decompressed, up to the length limit; FNT seeds:
# Wine's FON files and, cut out of them, their FNT fonts.
for font in /usr/share/fonts/X11/misc/*.pcf.gz; do
  [ -e "$font" ] || continue
  out="$dir/seeds/pcf/$(basename "$font" .gz)"
  gzip -dc "$font" > "$out"
  if [ "$(stat -c %s "$out")" -gt "${maxLen[fuzz_pcf_import]}" ]; then rm "$out"; fi
done
for font in /usr/share/wine/fonts/*.fon; do
  if [ -e "$font" ] && [ "$(stat -c %s "$font")" -le "${maxLen[fuzz_fnt_import]}" ]; then
    cp "$font" "$dir/seeds/fnt/"
  fi
done
if [ -x /usr/bin/python3 ] && [ -n "$(ls /usr/share/wine/fonts/*.fon 2> /dev/null)" ]; then
  /usr/bin/python3 - "$dir/seeds/fnt" /usr/share/wine/fonts/*.fon << 'PY'
import os, struct, sys
# Each RT_FONT resource of each NE file's resource table, as a file of its own.
for path in sys.argv[2:]:
    d = open(path, "rb").read()
    ne = struct.unpack_from("<I", d, 0x3C)[0]
    table = ne + struct.unpack_from("<H", d, ne + 0x24)[0]
    shift, p = struct.unpack_from("<H", d, table)[0], table + 2
    while struct.unpack_from("<H", d, p)[0]:
        kind, count = struct.unpack_from("<HH", d, p)
        for i in range(count):
            off, length = struct.unpack_from("<HH", d, p + 8 + 12 * i)
            if kind == 0x8008:
                with open(os.path.join(sys.argv[1], f"{os.path.basename(path)}-{i}.fnt"), "wb") as f:
                    f.write(d[off << shift:(off + length) << shift])
        p += 8 + 12 * count
PY
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  ASAN_OPTIONS="$ASAN_OPTIONS${memoryMb[$t]:+:quarantine_size_mb=16}" \
    "$dir/fuzz/$t" "$dir/corpus/$t" "$dir/seeds/${seedsOf[$t]}" -max_total_time="$seconds" \
    -max_len="${maxLen[$t]}" -timeout=10 -rss_limit_mb="${memoryMb[$t]:-2048}" \
    -malloc_limit_mb="${memoryMb[$t]:-2048}" -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$t-" >"$dir/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$t.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $t ran $seconds s, $runs executions, no finding"
  else
    echo "fuzz: $t FOUND A PROBLEM; see $dir/$t.log and $dir/findings/" >&2
    grep -m5 -E 'ERROR|runtime error|SUMMARY|deadly signal' "$dir/$t.log" >&2 || true
    status=1
  fi
done
exit $status
