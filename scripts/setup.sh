#!/usr/bin/env bash
# Installs the Debian packages fontblock needs, skipping what is present and never
# removing a package: where two packages serve the same purpose and conflict (FontForge
# with or without its graphical interface), whichever is installed is accepted.
#   scripts/setup.sh          what building and running the editor needs
#   scripts/setup.sh --test   that, plus what the tests, the linters and the fuzzers need
set -euo pipefail

# Building and running: compiler, CMake, the libraries, the console font the built-in
# character set is converted from, Unicode's data the decompositions are converted
# from (the code maps come from the C library's iconv), help2man for the tool's manual
# page and dpkg-dev, whose dpkg-shlibdeps gives the Debian package its Depends.
packages=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libcli11-dev nlohmann-json3-dev libpng-dev zlib1g-dev libfreetype-dev
  console-setup-linux unicode-data help2man dpkg-dev
)
if [ "${1:-}" = --test ]; then
  packages+=(
    libgtest-dev googletest
    clang libclang-rt-14-dev  # clang and its libFuzzer runtime, for scripts/fuzz.sh
    clang-format clang-tidy shellcheck pyflakes3  # scripts/lint.sh
    bc python3
    man-db bash-completion                          # the manual pages' and completion's tests
    xvfb xdotool x11-apps imagemagick
    'fontforge-nox|fontforge' xfonts-base xfonts-utils pcf2bdf
    xfonts-75dpi bdf2psf kbd fonts-wine python3-freetype  # font peers of the import tests
    otf2bdf fonts-dejavu-core
    xfsprogs                                        # a reflink XFS image for the clone test
    hyperfine                                       # bench/codec.sh
    emscripten                                      # scripts/web.sh, the page build
    chromium chromium-driver python3-selenium       # the page's test in a real browser
  )
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for entry in "${packages[@]}"; do
  IFS='|' read -r -a choices <<<"$entry"
  have=false
  for p in "${choices[@]}"; do
    if installed "$p"; then have=true; break; fi
  done
  # None of the choices is there: the first one is installed.
  $have || missing+=("${choices[0]}")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # --no-remove: apt stops with an error rather than take away a package the user has.
  $sudo apt-get install -y -qq --no-install-recommends --no-remove "${missing[@]}" >&2
fi
