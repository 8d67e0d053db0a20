#!/usr/bin/env bash
# Peak memory and time of `fontblock-tool import` on hostile font files (made by
# bench/hostile_fonts.py) and on the largest real fonts, strictly and with --fit: one
# line each of file, mode, exit status, maximum resident set size, elapsed time and the
# first 100 bytes of the message.
#   bench/font_readers.sh [FILE...]      (default: the hostile files, then xfonts-base's
#                                         largest PCF and its BDF)
# VMEM_KB caps the address space of each run (ulimit -v), so that a reader without a
# bound fails fast instead of taking the machine's memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${TOOL:-$root/build/tools/fontblock-tool}
work=$(mktemp -d "${TMPDIR:-/tmp}/font-readers.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$tool" sample "$work/S.DAT" > /dev/null
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  python3 "$root/bench/hostile_fonts.py" "$work/fx"
  files=("$work"/fx/*)
  big=/usr/share/fonts/X11/misc/18x18ko.pcf.gz
  if [ -e "$big" ]; then
    files+=("$big")
    if command -v pcf2bdf > /dev/null; then pcf2bdf -o "$work/18x18ko.bdf" "$big" && files+=("$work/18x18ko.bdf"); fi
  fi
fi
printf '%-18s %-6s %6s %10s %8s  %s\n' file mode status maxRssKiB seconds message
for f in "${files[@]}"; do
  for mode in strict --fit; do
    fit=()
    [ "$mode" = strict ] || fit=(--fit)
    set +e
    (
      [ -z "${VMEM_KB:-}" ] || ulimit -v "$VMEM_KB"
      exec /usr/bin/time -v -o "$work/time.txt" "$tool" import "$work/S.DAT" --font 0 "$f" \
        "${fit[@]}" --out "$work/out.DAT"
    ) > "$work/out.txt" 2> "$work/err.txt"
    status=$?
    set -e
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
    message=$({ grep -v '^fit: ' "$work/err.txt" || true; } | head -c 100 | tr '\n' ' ')
    printf '%-18s %-6s %6s %10s %8s  %s\n' "$(basename "$f")" "$mode" "$status" "${rss:-?}" \
      "${wall:-?}" "$message"
    rm -f "$work/out.DAT"
  done
done
