#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each of them
# for SECONDS (default 60), all at once. Seeds come from fuzz_seeds (the sample target
# and the tests' block writer, their dumps, and their fonts as BDF files) and, where
# pcf2bdf is installed, the misc-fixed fonts of /usr/share/fonts/X11/misc as BDF files;
# the same fonts as PCF files, and Wine's FON files and their FNT fonts, seed the PCF
# and FNT targets, the console fonts the PSF target, and some of each (with gzip files)
# the import through the table of formats; all but the target, dump and rebuild targets
# run within 256 MiB (memoryOf). What the runs find is kept in build-fuzz/corpus/ for the
# next run. A finding (crash, sanitizer report, timeout) fails the script; its input is
# left in build-fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(fuzz_target_load fuzz_dump_load fuzz_rebuild fuzz_bdf_import fuzz_pcf_import fuzz_fnt_import
  fuzz_psf_import fuzz_font_import fuzz_sheet_import fuzz_png_read fuzz_glyph_edit fuzz_file_diff
  fuzz_play_script fuzz_render)

flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS="$flags" \
  -DFONTBLOCK_FUZZ=ON >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" fuzz_seeds >/dev/null

declare -A seedsOf=([fuzz_target_load]=target [fuzz_dump_load]=dump [fuzz_rebuild]=rebuild
  [fuzz_bdf_import]=bdf [fuzz_pcf_import]=pcf [fuzz_fnt_import]=fnt [fuzz_psf_import]=psf
  [fuzz_font_import]=font [fuzz_sheet_import]=sheet [fuzz_png_read]=sheet [fuzz_glyph_edit]=edit
  [fuzz_file_diff]=diff [fuzz_play_script]=play [fuzz_render]=render)
# A dump is 102508 bytes; targets stay small enough to mutate quickly but may cross the
# 60000-byte chunk of the search. A BDF file of a small font (misc-fixed 6x13 in
# ISO 8859-1) is some 30 KB.
declare -A maxLen=([fuzz_target_load]=131072 [fuzz_dump_load]=110000 [fuzz_rebuild]=131072
  [fuzz_bdf_import]=65536 [fuzz_pcf_import]=65536 [fuzz_fnt_import]=65536 [fuzz_psf_import]=65536
  [fuzz_font_import]=65536 [fuzz_sheet_import]=65536 [fuzz_png_read]=65536
  [fuzz_glyph_edit]=110016 [fuzz_file_diff]=240000
  [fuzz_play_script]=16384 [fuzz_render]=32768)

# The readers, edits, play scripts and render hold memory to their budgets; the diff of
# two files keeps the larger corpus of two files an input in memory.
declare -A memoryOf
for t in fuzz_bdf_import fuzz_pcf_import fuzz_fnt_import fuzz_psf_import fuzz_font_import \
  fuzz_sheet_import fuzz_png_read fuzz_glyph_edit fuzz_play_script fuzz_render; do
  memoryOf[$t]="-rss_limit_mb=256 -malloc_limit_mb=256"
done
memoryOf[fuzz_file_diff]="-rss_limit_mb=512 -malloc_limit_mb=256"

rm -rf "$dir/seeds"
mkdir -p "$dir/seeds"/{target,dump,rebuild,bdf,pcf,fnt,psf,font,sheet,edit,diff,play,render} "$dir/findings"
"$dir/fuzz/fuzz_seeds" "$dir/seeds"
# Edit seeds: each dump behind 16 parameter bytes, one set for each kind of edit
# (fuzz_glyph_edit.cpp); diff seeds: a target and a dump behind the first one's length.
for d in "$dir"/seeds/dump/*; do
  for k in 0 1 2 3 4 5 6 7; do
    { printf "\\x$k$k\\x41\\x00\\x5a\\x00\\x05\\x08\\x01\\x00\\x03\\x04\\x00\\x08\\x00\\x09\\x08"
      cat "$d"; } > "$dir/seeds/edit/$(basename "$d")-$k"
  done
  for kind in target dump; do
    a="$dir/seeds/$kind/$(basename "$d")"
    n=$(stat -c %s "$a")
    { printf "$(printf '\\x%02x\\x%02x\\x%02x' $((n & 255)) $((n >> 8 & 255)) $((n >> 16)))"
      cat "$a" "$d"; } > "$dir/seeds/diff/$kind-$(basename "$d")"
  done
done
# Play seeds: each screen reached, edited, saved and left; a line just too long.
printf 'key F2\nkey U\nkey Esc\nexpect-exit 0\n' > "$dir/seeds/play/save"
printf 'key F4\nmouse 64 100 left\nmouse 64 100\nkey Right\nkey Esc\nkey F2\nkey Esc\n' > "$dir/seeds/play/edit"
printf 'key F5\ntext Hello\nkey Esc\nkey F1\nkey Down\nkey Enter\nbreak\nexpect-exit 255\n' > "$dir/seeds/play/preview"
printf 'key Shift+F2\nkey Shift+F3\nkey F3\nkey =\nkey V\n# end\nkey Esc\n' > "$dir/seeds/play/dump"
{ printf 'key F5\ntext '; head -c 4100 /dev/zero | tr '\0' A; printf '\nkey Esc\n'; } > "$dir/seeds/play/long"
# Render seeds: font, scale, width (LE), kind, text length (LE), overlaid font, the text
# (fuzz_render.cpp): text in one font and in all four, codes, a chart.
printf '\x00\x02\x00\x00\x00\x05\x00\x00Hello' > "$dir/seeds/render/text"
printf '\x04\x01\x20\x00\x00\x0b\x00\x01Hello World' > "$dir/seeds/render/wrapped"
printf '\x01\x03\x00\x00\x01\x0c\x00\x020x41,66/0x43' > "$dir/seeds/render/codes"
printf '\x02\x04\x00\x00\x02\x00\x00\x03' > "$dir/seeds/render/chart"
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
# PSF seeds: the console fonts, decompressed; the import through the format table gets
# a few of each format's seeds, and the console and misc fonts still compressed.
for font in /usr/share/consolefonts/*.psf*; do
  [ -e "$font" ] || continue
  out="$dir/seeds/psf/$(basename "$font" .gz)"
  gzip -dcf "$font" > "$out"
  if [ "$(stat -c %s "$out")" -gt "${maxLen[fuzz_psf_import]}" ]; then rm "$out"; fi
done
for kind in bdf pcf fnt psf; do
  # sed, not head: head leaving early would end sort with SIGPIPE, which pipefail counts.
  find "$dir/seeds/$kind" -type f | sort | sed -n 1,40p | xargs -r cp -t "$dir/seeds/font"
done
find /usr/share/consolefonts /usr/share/fonts/X11/misc -name '*.gz' -size -16k 2> /dev/null |
  sort | sed -n 1,40p | xargs -r cp -t "$dir/seeds/font"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t"
  # ASan's quarantine of freed memory (256 MiB by default) would count against the limit.
  asan=$ASAN_OPTIONS
  [ -z "${memoryOf[$t]:-}" ] || asan+=:quarantine_size_mb=16
  # shellcheck disable=SC2086 # memoryOf holds two options
  ASAN_OPTIONS=$asan "$dir/fuzz/$t" "$dir/corpus/$t" "$dir/seeds/${seedsOf[$t]}" -max_total_time="$seconds" \
    -max_len="${maxLen[$t]}" -timeout=10 ${memoryOf[$t]:--rss_limit_mb=2048} -print_final_stats=1 \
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
