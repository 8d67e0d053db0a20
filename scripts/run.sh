#!/usr/bin/env bash
# Installs what is missing, builds, and opens the editor on TARGET (by default on a
# fresh copy of the built-in sample file).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target fontblock fontblock-tool >/dev/null
if [ $# -ge 1 ]; then
  target=$1
else
  mkdir -p "$root/build/sample"
  target="$root/build/sample/SAMPLE.DAT"
  "$root/build/tools/fontblock-tool" sample --force "$target"
fi
if [ -x "$root/build/hosts/sdl/fontblock" ]; then
  exec "$root/build/hosts/sdl/fontblock" "$target"
fi
exec "$root/build/tools/fontblock-tool" info "$target"
