#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmor need.
# It asks apt only for what is missing, so a second run on a ready machine is quick.
set -euo pipefail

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
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "setup: these packages are missing and there is no root or sudo to install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
