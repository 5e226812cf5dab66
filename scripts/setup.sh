#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmor need, the npm packages
# of the browser tests, and builds the libraries the web page needs that Debian has no WebAssembly
# build of. It asks apt and npm only for what is missing, so a second run on a ready machine is quick.
#
#   scripts/setup.sh           everything: the game, its tests and the web page
#   scripts/setup.sh --game    only what building and running the game on the desktop needs (the
#                              run command's set-up), without the web page's toolchain and browser
set -euo pipefail
cd "$(dirname "$0")/.."

game_only=""
if [ "${1:-}" = "--game" ]; then
  game_only=yes
fi

packages=(
  g++ cmake make pkgconf git
  libsdl2-dev libsdl2-mixer-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libstb-dev libpng-dev
  libcairo2-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils xfonts-base jwm
  desktop-file-utils appstream man-db groff-base dpkg-dev file time lintian
  nlohmann-json3-dev
  clang libclang-rt-dev clang-format llvm
  fontconfig python3
)
# The web page's toolchain, its browser tests and the tools that pack its files.
if [ -z "$game_only" ]; then
  packages+=(emscripten chromium fonttools flac)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node's own package manager comes with Debian's nodejs as the package npm, and inside the nodejs
# package of other sources; only a machine without the command asks for Debian's.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

sudo_cmd=()
need_root() {
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo_cmd[@]} -eq 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo_cmd=(sudo)
    else
      echo "setup: $1, and there is no root or sudo to do it" >&2
      exit 1
    fi
  fi
}
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  need_root "these packages are missing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -n "$game_only" ]; then
  exit 0
fi

# The web page's FreeType is built from Debian's own source package, which apt fetches only from
# source lines: the same mirrors and suites as the binary lines apt already uses.
have_source_lines() {
  grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! cmp -s platform/web/freetype_modules.h build-web-deps/freetype/freetype_modules.h && ! have_source_lines; then
  need_root "apt has no source lines to fetch FreeType's source package with"
  sources=$(mktemp)
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # One paragraph per entry; the entries that fetch binary packages are copied for sources.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t\n]|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file" >>"$sources"
  done
  deb822=$(cat "$sources")
  lines=$(grep -hsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
          sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
  rm -f "$sources"
  if [ -n "$deb822" ]; then
    printf '%s\n' "$deb822" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/velmor-source.sources >/dev/null
  fi
  if [ -n "$lines" ]; then
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/velmor-source.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq
fi

# The libraries of the web build, made once into build-web-deps/ and kept there.
bash scripts/build_web.sh --deps

# The browser tests' packages, exactly as the lock file names them.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.velmor-installed-lock.json; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error &&
     cp package-lock.json node_modules/.velmor-installed-lock.json)
fi
