#!/usr/bin/env bash
# CPU the window host uses while nobody touches it: fontblock on the sample under Xvfb,
# first idling in the main menu (a blocking key read), then in the glyph editor (a
# polling loop). Prints the CPU time of each idle stretch (user + system, all threads,
# from /proc/PID/stat) as a share of one core.
# Targets: menu <= 1%, glyph editor <= 0.5% (a tick is 1/100 s: 10 s of idling
# measure to 0.1%).
#
# Environment: FONTBLOCK, TOOL (default: build/), IDLE_SECONDS (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fontblock=${FONTBLOCK:-$root/build/hosts/sdl/fontblock}
tool=${TOOL:-$root/build/tools/fontblock-tool}
seconds=${IDLE_SECONDS:-10}

for cmd in Xvfb xdotool; do
  command -v "$cmd" >/dev/null || { echo "sdl_idle: $cmd is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

fail() { echo "sdl_idle: $*" >&2; exit 1; }
. "$root/tests/e2e/xvfb.sh"

cd "$work"
"$tool" sample SAMPLE.DAT >/dev/null
"$fontblock" SAMPLE.DAT >/dev/null 2>"$work/fontblock.err" &
app_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^fontblock - ' | head -1) || true
[ -n "$wid" ] || { echo "sdl_idle: no window appeared: $(cat "$work/fontblock.err")" >&2; exit 1; }
xdotool windowfocus --sync "$wid"
# The pointer rests over the picture, as a user's would.
xdotool mousemove --window "$wid" 480 300

ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)
status=0

# idle NAME TARGET_PERCENT: lets the program idle and prints its share of one core.
idle() {
  sleep 1  # let the screen settle after the key that opened it
  local before after percent
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  percent=$(echo "100 * ($after - $before) / ($hz * $seconds)" | bc -l)
  printf '%-13s %5.2f%% of one core over %d s (%d ticks of 1/%d s; target <= %s%%)\n' \
    "$1" "$percent" "$seconds" "$((after - before))" "$hz" "$2"
  if (($(echo "$percent > $2" | bc -l))); then status=1; fi
}

idle "main menu" 1
xdotool key F4
idle "glyph editor" 0.5
xdotool key Escape Escape
for _ in $(seq 50); do
  [ "$(sed 's/^.*) //' "/proc/$app_pid/stat" 2>/dev/null | cut -c1)" = Z ] && break
  sleep 0.1
done
exit "$status"
