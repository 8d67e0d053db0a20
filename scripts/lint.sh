#!/usr/bin/env bash
# Fails on a finding of any of the project's linters: a formatting difference
# (clang-format, .clang-format), a shellcheck warning in a shell script (.shellcheckrc),
# a pyflakes finding in a Python script, or a clang-tidy finding (.clang-tidy) in the
# C++ sources. clang-tidy uses the compile commands of the build in build/ (or the
# directory given), which scripts/build.sh writes, and runs JOBS at a time (default 4;
# scripts/test.sh gives every core).
#   scripts/lint.sh [-j JOBS] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=4
case ${1:-} in
  -j) jobs=${2:-} && shift 2 ;;
  -j*) jobs=${1#-j} && shift ;;
esac
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/lint.sh [-j JOBS] [BUILD_DIR]" >&2
  exit 2
fi
build=$(cd "${1:-$root/build}" && pwd)
cd "$root"

mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"
echo "lint: formatting clean"

# Every shell script: the *.sh files and those known by their shebang alone (.ci/run).
mapfile -t scripts < <(git ls-files -z | xargs -0 awk 'FNR == 1 {
  if (FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba)?sh( |$)/) print FILENAME; nextfile }')
shellcheck --severity=warning "${scripts[@]}"
echo "lint: shell scripts clean"

mapfile -t python < <(git ls-files -- '*.py')
pyflakes3 "${python[@]}"
echo "lint: Python clean"

# Each source is checked with .clang-tidy's checks less those its kind leaves out:
#  - the function size limit is for the shipped code; unit tests, the tests' fixtures
#    (testkit/, test_*.cpp), benchmarks and test programs (bench/, tests/) are exempt;
#  - the unit tests (*_test.cpp) skip the path-sensitive analyzer: walking GoogleTest's
#    expanded macros would more than double their time, and their faults fail the suite,
#    which also runs sanitized.
# Diagnostics in the project's own headers are reported too (through the build's include
# links), those in the system's never. The fuzz targets need clang's libFuzzer build
# and are not in build/; only the sources the build compiles are checked.
unit_test='_test\.cpp$'
test_code='_test\.cpp$|(^|/)test_[^/]*\.cpp$|^(testkit|bench|tests)/'

escaped() { printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g'; }

# The checks each group of sources leaves out, and the group's sources as one regex.
declare -A leave_out=([all]='' [unsized]='-readability-function-size'
  [unit_test]='-clang-analyzer-*,-readability-function-size')
declare -A group=()
while read -r f; do
  if [[ $f =~ $unit_test ]]; then
    g=unit_test
  elif [[ $f =~ $test_code ]]; then
    g=unsized
  else
    g=all
  fi
  group[$g]+="${group[$g]:+|}$(escaped "$f")"
done < <(git ls-files -- '*.cpp')

headers="^($(escaped "$root")|$(escaped "$build"))/"
log=$build/clang-tidy.log
: >"$log"
clean=true
for g in "${!group[@]}"; do
  run-clang-tidy -p "$build" -quiet -j"$jobs" -header-filter="$headers" -checks="${leave_out[$g]}" \
    "^$(escaped "$root")/(${group[$g]})\$" >>"$log" 2>&1 || clean=false
done
if ! $clean; then
  # A header's finding shows once for every source that includes it.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '(warning|error):' | awk '!seen[$0]++' >&2 ||
    cat "$log" >&2
  echo "lint: clang-tidy findings (see $log)" >&2
  exit 1
fi
echo "lint: clang-tidy clean"
