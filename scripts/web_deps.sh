#!/usr/bin/env bash
# Builds the C libraries of the web build (zlib, libpng, FreeType) as static WebAssembly
# libraries with Debian's Emscripten, from Debian's source packages of the versions the
# native build uses, and prints the prefix they are installed in. Emscripten's own ports
# would download from GitHub; Debian's archive is used instead, through apt with its
# signature checks but with a sources file, lists and cache of its own (the system's
# apt configuration and state are only read), so it needs no root.
#   scripts/web_deps.sh [DIR]   the prefix DIR/prefix (default build-web-deps/), built
#                               again only when the versions, Emscripten or this
#                               script change: a second run costs nothing
set -euo pipefail
self=$(realpath "$0")
cache=$(realpath -m "${1:-$(dirname "$self")/../build-web-deps}")
say() { echo "web deps: $*" >&2; }

# Source package and version of each, as the native build links them (its -dev packages).
wanted=$(dpkg-query -W -f='${source:Package}=${source:Version}\n' zlib1g-dev libpng-dev libfreetype-dev) ||
  { say "zlib1g-dev, libpng-dev and libfreetype-dev are needed (scripts/setup.sh)"; exit 1; }
key=$( (echo "$wanted"; emcc --version | head -1; cat "$self") | sha256sum | cut -c1-16)
prefix=$cache/prefix
mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
if [ "$(cat "$prefix/key" 2>/dev/null)" = "$key" ]; then
  echo "$prefix"
  exit 0
fi

work=$cache/work
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/src" "$prefix"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || { say "$keyring is missing (debian-archive-keyring)"; exit 1; }
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { say "no VERSION_CODENAME in /etc/os-release: not a Debian release"; exit 1; }
{
  echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main"
  if [ "$codename" != sid ]; then
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main"
  fi
} >"$work/sources.list"
apt_opts=(-q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")
# As root apt downloads as its user _apt, which must be able to write the folder.
[ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1 && chown _apt "$work/src"
say "fetching Debian's sources of $(echo "$wanted" | tr '\n' ' ')"
# --error-on=any: a list that could not be fetched fails here, not as a missing package.
apt-get "${apt_opts[@]}" update --error-on=any >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; say "Debian's source lists could not be fetched"; exit 1; }

# Each package at the installed version or, where the archive no longer has it (a newer
# update replaced it), at the archive's newest.
specs=()
for want in $wanted; do
  src=${want%%=*}
  ver=${want#*=}
  versions=$(apt-cache "${apt_opts[@]}" showsrc --only-source "$src")
  if grep -qx "Version: $ver" <<<"$versions"; then
    specs+=("$want")
  else
    say "$src $ver is no longer in Debian's archive: its newest there is built"
    specs+=("$src")
  fi
done
(cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "${specs[@]}") >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }

# unpack SRC: the upstream sources with Debian's patches, in $work/SRC.
unpack() {
  local dsc
  dsc=$(echo "$work/src/$1"_*.dsc)
  if command -v dpkg-source >/dev/null; then
    # apt has checked the files against the archive's signed lists: the .dsc's own
    # signature (its uploader's key, which needs debian-keyring) is not checked again.
    dpkg-source --no-copy -x "$dsc" "$work/$1" >>"$work/unpack.log" 2>&1 ||
      { cat "$work/unpack.log" >&2; exit 1; }
    return
  fi
  mkdir -p "$work/$1"
  local orig
  orig=$(ls "$work/src/$1"_*.orig.tar.*)
  tar -xf "$(echo "$orig" | grep -v -e '\.asc$' -e '\.orig-' | head -1)" -C "$work/$1" --strip-components=1
  tar -xf "$(echo "$work/src/$1"_*.debian.tar.*)" -C "$work/$1"
  local patch
  [ -f "$work/$1/debian/patches/series" ] || return 0
  sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$work/$1/debian/patches/series" | while read -r patch _; do
    patch -d "$work/$1" -p1 -s <"$work/$1/debian/patches/$patch"
  done
}

jobs=$(nproc)
# Emscripten's JavaScript optimizer needs acorn, which Debian keeps with node's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export CFLAGS=-O2
log=$work/build.log
build_zlib() {
  unpack zlib
  cd "$work/zlib"
  emconfigure ./configure --static --prefix="$prefix"
  emmake make -j"$jobs" libz.a
  emmake make install
}

# CMake finds the libraries already built in the prefix, as the project's build does.
cmake_opts=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF)
build_libpng() {
  unpack libpng1.6
  emcmake cmake -S "$work/libpng1.6" -B "$work/libpng1.6/web" "${cmake_opts[@]}" \
    -DPNG_SHARED=OFF -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  cmake --build "$work/libpng1.6/web" -j"$jobs" --target install
}

# FreeType for TrueType and OpenType faces only (fontfile/sfnt.cpp): outlines and bitmap
# strikes, hinted, rendered in one bit per pixel, and WOFF through zlib. Of the optional
# libraries only zlib is used; the modules of the other formats are not registered.
build_freetype() {
  unpack freetype
  cat >"$work/freetype/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
EOF
  emcmake cmake -S "$work/freetype" -B "$work/freetype/web" "${cmake_opts[@]}" \
    -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  cmake --build "$work/freetype/web" -j"$jobs" --target install
}

for lib in zlib libpng freetype; do
  say "building $lib"
  (build_$lib) >>"$log" 2>&1 || { tail -40 "$log" >&2; say "building $lib failed (see $log)"; exit 1; }
done
(cd "$work/src" && ls ./*.dsc) >"$prefix/sources"
echo "$key" >"$prefix/key"
rm -rf "$work"
echo "$prefix"
