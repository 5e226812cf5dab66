#!/usr/bin/env bash
# Fills a game directory with the generated pictures and music and the game's data files.
# An existing high-score file is never overwritten: it holds the players' results.
set -euo pipefail
build=${1:?usage: prepare_game_dir.sh BUILD_DIR GAME_DIR}
dest=${2:?usage: prepare_game_dir.sh BUILD_DIR GAME_DIR}
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$dest"
if [ -d "$build/gamedir" ]; then
  cp -f "$build"/gamedir/* "$dest"/
fi
cp -f "$root/data/DAZODAR.TXT" "$dest/DAZODAR.TXT"
cp -f "$root/data/solutions.txt" "$dest/solutions.txt"
if [ ! -e "$dest/VELMORRES.TXT" ] && [ -f "$root/data/VELMORRES.TXT" ]; then
  cp "$root/data/VELMORRES.TXT" "$dest/VELMORRES.TXT"
fi
