#!/usr/bin/env bash
# Installs what is missing, builds, and opens the editor on TARGET (by default on a
# fresh copy of the built-in sample file), saying on standard error what it is doing.
# Without a display it says so at once and ends with status 2, building nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

say() { echo "run: $*" >&2; }

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  say "no display (DISPLAY is not set); the editor needs a window:" \
    "see README for the web page and fontblock-tool play (./scripts/build.sh builds it)"
  exit 2
fi

# progress NAME: tells that NAME is being built, on a terminal as one line that counts
# up with cmake --build's "[ 42%] ..." lines; elsewhere once, so logs stay short.
progress() {
  local line percent=""
  if [ ! -t 2 ]; then
    say "building $1 in build/"
    cat > /dev/null
    return 0
  fi
  printf 'run: building %s in build/' "$1" >&2
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$percent" ]; then
      percent=${BASH_REMATCH[1]}
      printf '\rrun: building %s in build/: %3d%%' "$1" "$percent" >&2
    fi
  done
  printf '\n' >&2
}

say "checking the packages it needs (scripts/setup.sh)"
"$root/scripts/setup.sh"
say "configuring build/ (Release)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release > /dev/null
for program in fontblock-tool fontblock; do
  cmake --build "$root/build" -j"$(nproc)" --target "$program" | progress "$program"
done

if [ $# -ge 1 ]; then
  target=$1
else
  mkdir -p "$root/build/sample"
  target="$root/build/sample/SAMPLE.DAT"
  say "writing a fresh sample target, build/sample/SAMPLE.DAT"
  "$root/build/tools/fontblock-tool" sample --force "$target"
fi
if [ ! -x "$root/build/hosts/sdl/fontblock" ]; then
  exec "$root/build/tools/fontblock-tool" info "$target"
fi

# SDL warns when XDG_RUNTIME_DIR is unset (as under sudo or su): give it a private one
# for this run.
runtime=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
  trap 'rm -rf "$runtime"' EXIT
fi
say "starting the editor on $target (Esc in the menu quits)"
status=0
"$root/build/hosts/sdl/fontblock" "$target" || status=$?
exit "$status"
