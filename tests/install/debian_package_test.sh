#!/usr/bin/env bash
# The Debian package made by `cpack -G DEB`: it installs to /usr, holds the program, its data and
# the desktop's files, and declares the libraries and fonts the program needs.
set -euo pipefail

build=$(realpath "${1:?usage: debian_package_test.sh BUILD_DIR}")

fail() {
  echo "debian package test: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work" -maxdepth 1 -name 'velmor_*.deb')
[ "$(wc -w <<<"$deb")" -eq 1 ] || fail "expected one velmor_*.deb, found: $deb"

depends=$(dpkg-deb --field "$deb" Depends)
# The package names alone, one a line, without their versions.
tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' >"$work/depends"
# The libraries the program links against, found by dpkg-shlibdeps, and the fonts it draws with.
for package in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libfreetype6 libfontconfig1 libstdc++6 libc6 fonts-liberation; do
  grep -qxF "$package" "$work/depends" || fail "the package does not depend on $package: $depends"
done
[ "$(dpkg-deb --field "$deb" Section)" = "games" ] || fail "the package is not in the games section"

dpkg-deb --contents "$deb" | awk '{ print $6 }' >"$work/contents"
for path in ./usr/bin/velmor ./usr/share/velmor/DAZODAR.TXT ./usr/share/velmor/VELMORRES.TXT \
  ./usr/share/velmor/dazodar.wav ./usr/share/velmor/ab00.bmp ./usr/share/applications/velmor.desktop \
  ./usr/share/metainfo/org.velmor.velmor.metainfo.xml ./usr/share/man/man6/velmor.6 \
  ./usr/share/icons/hicolor/16x16/apps/velmor.png ./usr/share/icons/hicolor/256x256/apps/velmor.png; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
! grep -v '^\./usr/' "$work/contents" | grep -qv '^\./$' || fail "the package installs outside /usr"

# The manual page names the data folder of the installed package.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man6/velmor.6 | grep -q '^\.I /usr/share/velmor$' ||
  fail "the manual page does not name /usr/share/velmor"
echo "debian package test: passed"
