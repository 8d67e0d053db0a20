#!/usr/bin/env bash
# The page in headless Chromium (web_page_test.py), after checking that what it needs
# is here. Outside CI a missing piece skips the test (status 77, with the reason); in
# CI (CI=true) it fails it.
#
# Usage: web_page_test.sh WEB_BUILD_DIR FONTBLOCK_TOOL [TEST]
# TEST is web_page_test.py (the classic page, by default) or studio_page_test.py.
set -euo pipefail
web=$1
tool=$2
test=${3:-web_page_test.py}

missing() {
  if [ "${CI:-}" = true ]; then
    echo "web_page_test: FAIL: $*" >&2
    exit 1
  fi
  echo "web_page_test: skipped: $*"
  exit 77
}

# Debian's Selenium is installed for Debian's Python.
python=/usr/bin/python3
command -v emcc >/dev/null || missing "emcc is missing (scripts/setup.sh --test installs emscripten)"
command -v chromium >/dev/null || missing "chromium is missing (scripts/setup.sh --test installs it)"
command -v chromedriver >/dev/null ||
  missing "chromedriver is missing (scripts/setup.sh --test installs chromium-driver)"
"$python" -c 'import selenium' 2>/dev/null ||
  missing "Selenium is missing (scripts/setup.sh --test installs python3-selenium)"
page=$([ "$test" = studio_page_test.py ] && echo fontblock-studio.js || echo fontblock.js)
[ -f "$web/$page" ] || missing "the page is not built in $web (scripts/web.sh builds it)"

# The tests import tools/fontcheck.py and browser.py beside them.
here=$(cd "$(dirname "$0")" && pwd)
tools=$(cd "$here/../../tools" && pwd)
PYTHONPATH=$tools:$here${PYTHONPATH:+:$PYTHONPATH} exec "$python" "$here/$test" "$web" "$tool"
