#!/usr/bin/env bash
# Builds the editor's web page in build-web/ (or the directory given) with Debian's
# Emscripten: fontblock.js, fontblock.wasm, index.html and page.js, to be served as
# they are. The built-in character set is taken from the native build (build/, made by
# scripts/build.sh when it is missing), whose converter runs on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-web}
charset=$PWD/build/charset/builtin_charset_data.cpp
command -v emcmake >/dev/null || {
  echo "web: emcmake is missing (scripts/setup.sh --test installs emscripten)" >&2
  exit 1
}
[ -f "$charset" ] || ./scripts/build.sh
# Emscripten's JavaScript optimizer needs acorn, which Debian keeps with node's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emcmake echoes its command line on standard error; only the rest is kept.
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DFONTBLOCK_CHARSET_DATA="$charset" \
  >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build "$dir" -j"$(nproc)"
