#!/usr/bin/env bash
# The studio page's open and stroke times in headless Chromium (studio_page.py says
# what and the targets). Needs the page built (scripts/web.sh) and what its browser
# test needs (scripts/setup.sh --test).
#
# Environment: WEB (default: build-web/), TOOL (default: build/tools/fontblock-tool).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
PYTHONPATH=$root/tests/web${PYTHONPATH:+:$PYTHONPATH} exec /usr/bin/python3 \
  "$root/bench/studio_page.py" "${WEB:-$root/build-web}" "${TOOL:-$root/build/tools/fontblock-tool}"
