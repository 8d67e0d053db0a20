#!/usr/bin/env bash
# scripts/run.sh without a display: one line that says so and what to use instead, status
# 2, and nothing installed, configured or built first (it would take minutes to fail).
#
# Usage: run_script_test.sh RUN-SCRIPT
set -euo pipefail
run=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Each case: the environment's display variables, as env arguments.
for case in "-u DISPLAY -u WAYLAND_DISPLAY" "DISPLAY= WAYLAND_DISPLAY=" "-u DISPLAY WAYLAND_DISPLAY="; do
  status=0
  # shellcheck disable=SC2086 # the case is a list of env arguments
  env $case bash "$run" > "$out" 2> "$err" < /dev/null || status=$?
  [ "$status" -eq 2 ] || fail "$case: status $status, not 2: $(cat "$err")"
  [ ! -s "$out" ] || fail "$case: standard output: $(cat "$out")"
  [ "$(wc -l < "$err")" -eq 1 ] || fail "$case: not one line on standard error: $(cat "$err")"
  grep -qx 'run: no display (DISPLAY is not set); the editor needs a window: .*fontblock-tool play.*' \
    "$err" || fail "$case: $(cat "$err")"
done
echo "ok: run.sh without a display"
