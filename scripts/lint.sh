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

# Only the files the build compiles are checked (the fuzz targets need clang's libFuzzer
# build); headers are checked through them.
folders='(io|pc|charset|fontstore|image|codec|dumpfile|display|screens|shell|interchange|sample|hosts|tools|testkit|bench|tests)'
if ! run-clang-tidy -p "$build" -quiet -j"$(nproc)" "^$root/$folders/.*\.cpp$" >"$build/clang-tidy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sed 's/\x1b\[[0-9;]*m//g' >&2 || cat "$build/clang-tidy.log" >&2
  echo "lint: clang-tidy findings (see $build/clang-tidy.log)" >&2
  exit 1
fi
echo "lint: clang-tidy clean"
