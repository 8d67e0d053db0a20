#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives the expected tree, and `cpack -G DEB` a
# package of the same files under /usr whose control fields are right and whose
# fontblock-tool, extracted, runs.
#   package_test.sh TOOL BUILD_DIR VERSION WEB_DIR
set -euo pipefail
# shellcheck source=../tools/test_lib.sh
. "$(dirname "$0")/../tools/test_lib.sh"
build=$2
version=$3
web=$4
missing=()
for peer in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$peer" > /dev/null || missing+=("$peer")
done
skip_if_missing "scripts/setup.sh installs cmake and dpkg-dev" "${missing[@]}"
enter_work

expected=(bin/fontblock bin/fontblock-tool share/bash-completion/completions/fontblock-tool
  share/man/man1/fontblock-tool.1 share/man/man1/fontblock.1)
if [ -f "$web/fontblock.wasm" ]; then
  for page in index.html page.js fontblock.js fontblock.wasm; do
    expected+=("share/fontblock/web/$page")
  done
fi
# Files the tree must hold; the web build may have more pages than these.
check_tree() {
  local root=$1 file
  for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "$root: no $file; it holds $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
  done
  [ -x "$root/bin/fontblock" ] && [ -x "$root/bin/fontblock-tool" ] || fail "$root: the programs are not executable"
  local other
  other=$(cd "$root" && find . -type f | grep -v -e '^./bin/' -e '^./share/man/man1/' \
    -e '^./share/bash-completion/completions/' -e '^./share/fontblock/web/' || true)
  [ -z "$other" ] || fail "$root: files nothing should install: $other"
}

cmake --install "$build" --prefix "$work/prefix" > install.log || fail "cmake --install: $(cat install.log)"
check_tree prefix

(cd "$build" && cpack -G DEB -B "$work/cpack" > "$work/cpack.log" 2>&1) || fail "cpack: $(cat cpack.log)"
debs=(cpack/fontblock_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no fontblock_*.deb: $(ls cpack)"
deb=${debs[0]}
[ "$(basename "$deb")" = "fontblock_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fontblock ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project's is $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libpng16-16 zlib1g libfreetype6 'libstdc++6' libc6; do
  [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" extracted
check_tree extracted/usr
packaged=extracted/usr/bin/fontblock-tool
[ "$("$packaged" --version)" = "fontblock-tool $version" ] || fail "packaged --version: $("$packaged" --version)"
"$packaged" sample S.DAT || fail "packaged sample failed"
"$packaged" info S.DAT > info.txt || fail "packaged info failed: $(cat info.txt)"
"$tool" info S.DAT | cmp -s - info.txt || fail "the packaged tool's info differs from the built one's"
grep -q '^Block start:' info.txt || fail "packaged info: $(cat info.txt)"
echo "package: $(basename "$deb"), Depends: $depends"
