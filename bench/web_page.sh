#!/usr/bin/env bash
# The web page in headless Chromium (web_page.py says what and the goals): the time to
# open and to rebuild large targets, then its idle CPU per screen and its key-to-canvas
# latency. Needs the page built (scripts/web.sh) and what its browser test needs
# (scripts/setup.sh --test).
#
# Environment: WEB (default: build-web/), TOOL (default: build/), RUNS (default 5: the
# large targets' figures are medians of that many), IDLE_SECONDS (default 30: the
# renderer's own housekeeping, some 0.1 s of CPU now and then, spread thin; 0 measures
# only the large targets).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The browser tests' module (tests/web/browser.py) serves the page and drives Chromium.
PYTHONPATH=$root/tests/web${PYTHONPATH:+:$PYTHONPATH} exec /usr/bin/python3 "$root/bench/web_page.py" "${WEB:-$root/build-web}" \
  "${TOOL:-$root/build/tools/fontblock-tool}" "${IDLE_SECONDS:-30}" "${RUNS:-5}"
