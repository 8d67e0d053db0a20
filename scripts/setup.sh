#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, skipping what is present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  clang libclang-rt-14-dev  # clang and its libFuzzer runtime, for scripts/fuzz.sh
  clang-format clang-tidy   # scripts/lint.sh
  libgtest-dev googletest
  libsdl2-dev libcli11-dev nlohmann-json3-dev libpng-dev zlib1g-dev
  console-setup-linux bc python3
  xvfb xdotool x11-apps imagemagick
  fontforge-nox xfonts-base xfonts-utils pcf2bdf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
