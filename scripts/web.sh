#!/usr/bin/env bash
# Builds the editor's web page in build-web/ (or the directory given) with Debian's
# Emscripten: fontblock.js, fontblock.wasm, index.html and page.js, to be served as
# they are. The built-in character set and the code maps are taken from the native build
# (build/, made by scripts/build.sh when it is missing), whose converters run on this
# machine.
#   scripts/web.sh [DIR]            the page
#   scripts/web.sh --tests [DIR]    the unit tests of the libraries in the web build, in
#                                   build-web-tests/ (unoptimised, which builds in
#                                   half the time), and run under node
set -euo pipefail
cd "$(dirname "$0")/.."
tests=false
if [ "${1:-}" = --tests ]; then
  tests=true
  shift
fi
dir=${1:-$($tests && echo build-web-tests || echo build-web)}
charset=$PWD/build/charset/builtin_charset_data.cpp
codemap=$PWD/build/codemap/codemap_data.cpp
command -v emcmake >/dev/null || {
  echo "web: emcmake is missing (scripts/setup.sh --test installs emscripten)" >&2
  exit 1
}
[ -f "$charset" ] && [ -f "$codemap" ] || ./scripts/build.sh
# zlib, libpng and FreeType for the web, built once from Debian's sources.
deps=$(./scripts/web_deps.sh)
# Emscripten's JavaScript optimizer needs acorn, which Debian keeps with node's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emcmake echoes its command line on standard error; only the rest is kept.
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$($tests && echo Debug || echo Release)" \
  -DFONTBLOCK_CHARSET_DATA="$charset" -DFONTBLOCK_CODEMAP_DATA="$codemap" \
  -DFONTBLOCK_WEB_TESTS="$($tests && echo ON || echo OFF)" -DFONTBLOCK_WEB_DEPS="$deps" >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build "$dir" -j"$(nproc)"
if $tests; then
  # io's tests of the disk through POSIX calls do not apply to a page (unit_tests.cmake),
  # nor those of inputs, which open FIFOs and devices and word the system's error codes,
  # nor image's of PNG files written by path, which expect Linux's error numbers, nor the
  # export's refusal of its target, which makes the target a hard link (Emscripten's
  # in-memory files have none).
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)" \
    -E '^(PosixFiles|ReplacingFiles|Signals|InputFiles|ReadInput|PngPath)\.|^ExportFonts\.RefusesAFileThatIsTheTarget')
fi
