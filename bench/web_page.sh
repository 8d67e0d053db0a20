#!/usr/bin/env bash
# The web page's idle CPU per screen and its key-to-canvas latency in headless
# Chromium (web_page.py says what and the targets). Needs the page built
# (scripts/web.sh) and what its browser test needs (scripts/setup.sh --test).
#
# Environment: WEB (default: build-web/), TOOL (default: build/), IDLE_SECONDS (default
# 30: the renderer's own housekeeping, some 0.1 s of CPU now and then, spread thin).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 "$root/bench/web_page.py" "${WEB:-$root/build-web}" \
  "${TOOL:-$root/build/tools/fontblock-tool}" "${IDLE_SECONDS:-30}"
