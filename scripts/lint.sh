#!/usr/bin/env bash
# Fails on a formatting difference (clang-format, .clang-format) or a clang-tidy finding
# (.clang-tidy) in the project's own sources. Uses the compile commands of the build in
# build/ (or the directory given), which scripts/build.sh writes.
#   scripts/lint.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "lint: formatting clean"

# The program's own sources, through the build's compile commands (headers are checked
# through them). Test sources are left out by default: they are most of the time
# (GoogleTest's headers) and none of the shipped code; LINT_TESTS=1 checks them too.
# The fuzz targets need clang's libFuzzer build and are not in build/.
pattern='^(io|pc|charset|fontstore|image|codec|dumpfile|display|screens|shell|storefile|fontfile|edit|render|inspect|convert|sample|hosts|tools|testkit)/'
mapfile -t units < <(git ls-files -- '*.cpp' | grep -E "$pattern" |
  { if [ "${LINT_TESTS:-}" = 1 ]; then cat; else grep -v -E '_test\.cpp$'; fi; })
regex="^$root/($(printf '%s\n' "${units[@]}" | sed 's/[.]/[.]/g' | paste -sd'|'))\$"
if ! run-clang-tidy -p "$build" -quiet -j"$(nproc)" "$regex" >"$build/clang-tidy.log" 2>&1; then
  sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E '(warning|error):' >&2 ||
    cat "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy findings (see $build/clang-tidy.log)" >&2
  exit 1
fi
echo "lint: clang-tidy clean"
