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
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null; then
    missing+=("$p")
  fi
done

# Node's own package manager comes with Debian's nodejs as the package npm, and inside the nodejs
# package of other sources; only a machine without the command asks for Debian's.
if [ -z "$game_only" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
  fi
  if ! command -v node >/dev/null 2>&1; then
    missing+=(nodejs)
  fi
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

# Earlier set-ups wrote source-package entries of their own into the system's lists, and on a
# system that names its mirrors in both formats those contradict the system's own entries: apt
# then refuses to read any list. Such a file of ours is taken back; the set-up fetches source
# packages through a private configuration now (scripts/fetch_source_package.sh).
apt_lists_broken() {
  apt-cache policy 2>&1 >/dev/null | grep 'list of sources could not be read' >/dev/null
}
if apt_lists_broken; then
  for ours in /etc/apt/sources.list.d/velmor-source.sources /etc/apt/sources.list.d/velmor-source.list; do
    [ -e "$ours" ] || continue
    need_root "apt cannot read its source lists, and $ours, written by an earlier set-up, is to be taken back"
    echo "setup: apt cannot read its source lists; taking back $ours, which an earlier set-up wrote"
    "${sudo_cmd[@]}" rm -f "$ours"
  done
  if apt_lists_broken; then
    echo "setup: apt cannot read the machine's source lists (see \"apt-cache policy\"); mend them first" >&2
    exit 1
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  need_root "these packages are missing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -n "$game_only" ]; then
  exit 0
fi

# The browser tests run on the machine's Node, which must be as new as the tests' packages ask
# (the lock file's engines); an older one is named here rather than failing inside a test.
node_needed=$(grep -oE '"node": *">= *[0-9]+' tests/web/package-lock.json | grep -oE '[0-9]+$' | sort -n | tail -n 1)
node_found=$(node -p 'process.versions.node' 2>/dev/null || true)
if [ -z "$node_found" ]; then
  echo "setup: the browser tests need Node.js $node_needed or newer, and $(command -v node) does not run" >&2
  exit 1
fi
if [ "${node_found%%.*}" -lt "$node_needed" ]; then
  echo "setup: the browser tests need Node.js $node_needed or newer, and $(command -v node) is Node.js $node_found;" \
    "install a newer nodejs package or put a newer node first on PATH" >&2
  exit 1
fi

# The libraries of the web build, made once into build-web-deps/ and kept there.
bash scripts/build_web.sh --deps

# The browser tests' packages, exactly as the lock file names them.
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.velmor-installed-lock.json; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error &&
     cp package-lock.json node_modules/.velmor-installed-lock.json)
fi
