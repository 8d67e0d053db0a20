#!/usr/bin/env bash
# What the window host costs: CPU per presented frame (sdl_present_bench, the host's
# own window code with a picture that changes every frame), then the real fontblock on
# the sample in its main menu: its threads and resident memory. All under a private
# Xvfb. Target: under 0.5 ms CPU per presented frame.
#
# Environment: FONTBLOCK, TOOL, BENCH (default: build/), FRAMES (default 1000).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fontblock=${FONTBLOCK:-$root/build/hosts/sdl/fontblock}
tool=${TOOL:-$root/build/tools/fontblock-tool}
bench=${BENCH:-$root/build/bench/sdl_present_bench}
frames=${FRAMES:-1000}

for cmd in Xvfb xdotool; do
  command -v "$cmd" >/dev/null || { echo "sdl_present: $cmd is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

fail() { echo "sdl_present: $*" >&2; exit 1; }
. "$root/tests/e2e/xvfb.sh"

"$bench" "$frames"

cd "$work"
"$tool" sample SAMPLE.DAT >/dev/null
"$fontblock" SAMPLE.DAT >/dev/null 2>"$work/fontblock.err" &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^fontblock - ' | head -1) || true
[ -n "$wid" ] || fail "no window appeared: $(cat "$work/fontblock.err")"
xdotool windowfocus --sync "$wid"
sleep 1  # the menu is drawn and SDL has started whatever it starts
status() { awk -v f="$1" '$1 == f {$1 = ""; sub(/^ /, ""); print}' "/proc/$app_pid/status"; }
printf 'fontblock   threads %s, resident %s (peak %s) in the main menu\n' \
  "$(status Threads:)" "$(status VmRSS:)" "$(status VmHWM:)"
xdotool key Escape
for _ in $(seq 50); do
  [ "$(sed 's/^.*) //' "/proc/$app_pid/stat" 2>/dev/null | cut -c1)" = Z ] && break
  sleep 0.1
done
