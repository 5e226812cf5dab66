#!/usr/bin/env bash
# Pictures of levels as the game shows them: the headless driver starts each chosen level of a
# level file in the game window and writes the window to OUT_DIR/levelNN.png.
#
# usage: shots.sh BUILD_DIR LEVEL_FILE OUT_DIR LEVEL...
#   BUILD_DIR   a configured build; velmor-headless and the generated art are built first
#   LEVEL_FILE  the level file to show (it is copied into a scratch game directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -ge 4 ] || { sed -n '2,7p' "$0" >&2; exit 2; }
build=$(realpath "$1")
levels=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
shift 3

cmake --build "$build" --target velmor_assets velmor-headless >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/prepare_game_dir.sh" "$build" "$work/game" >/dev/null
cp "$levels" "$work/game/DAZODAR.TXT"
for level in "$@"; do
  [[ "$level" =~ ^[0-9]+$ ]] || { echo "shots.sh: no level $level" >&2; exit 2; }
  # A name committed moves the keyboard focus from the name box to the window; the chooser then
  # steps down from level 1 and wraps around to the last level.
  count=$(grep -c '^\*' "$levels")
  steps=$(( (count + 1 - level) % count ))
  {
    echo "type Ada"
    echo "key Enter"
    for _ in $(seq 1 "$steps"); do echo "key PgDn"; done
    echo "key Space"
    echo "shot $out/level$(printf '%02d' "$level").png"
  } | (cd "$work/game" && "$build/tools/headless/velmor-headless" >/dev/null)
done
