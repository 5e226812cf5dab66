#!/usr/bin/env bash
# The Debian package made by `cpack -G DEB`: it installs to /usr where Debian's games go, holds the
# program, its data, the desktop's files, the compressed manual page, the copyright file and the
# changelog, declares the libraries and fonts the program needs, and lintian finds no error and no
# warning in it.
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
# Where Debian's games go: the program in /usr/games, its data in /usr/share/games/velmor.
for path in ./usr/games/velmor ./usr/share/games/velmor/DAZODAR.TXT ./usr/share/games/velmor/VELMORRES.TXT \
  ./usr/share/games/velmor/solutions.txt \
  ./usr/share/games/velmor/dazodar.wav ./usr/share/games/velmor/ab00.bmp ./usr/share/applications/velmor.desktop \
  ./usr/share/metainfo/org.velmor.velmor.metainfo.xml ./usr/share/man/man6/velmor.6.gz \
  ./usr/share/doc/velmor/copyright ./usr/share/doc/velmor/changelog.gz \
  ./usr/share/icons/hicolor/16x16/apps/velmor.png ./usr/share/icons/hicolor/256x256/apps/velmor.png; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
! grep -v '^\./usr/' "$work/contents" | grep -v '^\./$' >/dev/null || fail "the package installs outside /usr"
! grep -qE '^\./usr/(bin/|share/velmor/)' "$work/contents" || fail "the package installs the plain layout too"

dpkg-deb -x "$deb" "$work/root"
# The manual page names the data folder of the installed package.
zcat "$work/root/usr/share/man/man6/velmor.6.gz" | grep '^\.I /usr/share/games/velmor$' >/dev/null ||
  fail "the manual page does not name /usr/share/games/velmor"
# The changelog's latest entry is this version.
zcat "$work/root/usr/share/doc/velmor/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$(dpkg-deb --field "$deb" Version)" ] ||
  fail "the changelog's latest version is $changelog_version, the package's $(dpkg-deb --field "$deb" Version)"

# The program finds the data in its own layout: --reset-data fills a folder from it and quits.
"$work/root/usr/games/velmor" --reset-data --dir "$work/filled" >"$work/reset.log" 2>&1 ||
  fail "the packaged program could not fill a folder from its data: $(cat "$work/reset.log")"
cmp -s "$work/filled/DAZODAR.TXT" "$work/root/usr/share/games/velmor/DAZODAR.TXT" ||
  fail "the packaged program did not fill the folder from /usr/share/games/velmor: $(cat "$work/reset.log")"

# Debian's own check of the package: no error and no warning.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian finds faults in the package: $(cat "$work/lintian.log")"
echo "debian package test: passed"
