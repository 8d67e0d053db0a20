#!/usr/bin/env bash
# Installs what is missing, builds, lints on every core (scripts/lint.sh: clang-format,
# clang-tidy, shellcheck, pyflakes), and runs every test: first the Release build in
# build/, then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/, where any sanitizer report fails the run. In CI (CI=true), or when
# FUZZ_SECONDS is set, each fuzz target then runs for FUZZ_SECONDS (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --test
"$root/scripts/build.sh"
"$root/scripts/lint.sh" -j"$(nproc)" "$root/build"
# The pages in build-web/, which the browser tests (WebPage, StudioPage) of both suites serve.
"$root/scripts/web.sh"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")
# The unit tests of the pages' libraries built for the web, under node.
"$root/scripts/web.sh" --tests

# Debug keeps the sanitized build quick to compile; the suite is small enough to run
# unoptimised.
"$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DFONTBLOCK_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
log=$root/build-asan/sanitized-tests.log
cd "$root/build-asan"
# The peer tests import hundreds of real fonts each; unoptimised and sanitized, every
# eighth of them is enough to run the readers over real files (all run in build/).
export FONTBLOCK_PEER_STRIDE=8
ctest --output-on-failure -j"$(nproc)" -E '^RealWindow$' --output-log "$log"
# The real window loads the system's display libraries (D-Bus, the GL driver that SDL
# unloads again), whose allocations at exit LeakSanitizer reports as leaks; there only
# leak checking is off, every other check stays.
ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 ctest --output-on-failure -R '^RealWindow$' --output-log "$log.window"
if grep -h -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" "$log.window"; then
  echo "test: sanitizer reports in the build-asan run (see $log)" >&2
  exit 1
fi
echo "test: sanitized suite clean"

if [ "${CI:-}" = true ] || [ -n "${FUZZ_SECONDS:-}" ]; then
  "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
fi
