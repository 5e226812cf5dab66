#!/usr/bin/env bash
# Draws the documentation's pictures again from the current levels and art: the sprite previews
# and level 1's board (docs/img/ab*.png, board_level01.png), the game window on a level
# (docs/img/window.png) and the victory screen after level 1's stored solution (docs/img/victory.png).
#
# One command does it all, from a fresh clone too: a build folder that is not configured yet is
# configured first, and the targets needed are built.
#
# usage: make_doc_images.sh [BUILD_DIR] [LEVEL]
#   BUILD_DIR  the build to use (build by default)
#   LEVEL      the level the window picture shows (39 by default, as the README says)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$(realpath -m "${1:-$root/build}")
level=${2:-39}
img="$root/docs/img"

fail() {
  echo "make_doc_images: $*" >&2
  exit 1
}
[[ "$level" =~ ^[0-9]+$ ]] && [ "$level" -ge 1 ] && [ "$level" -le 44 ] || fail "no level $level"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || fail "cannot configure $build"
fi
cmake --build "$build" -j"$(nproc)" --target velmor_asset_previews velmor_assets velmor-headless >/dev/null ||
  fail "cannot build the generator and the headless driver in $build"
headless="$build/tools/headless/velmor-headless"
[ -x "$headless" ] || fail "the headless driver $headless was not built"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-docimg-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/prepare_game_dir.sh" "$build" "$work/game" >/dev/null
# An empty score file, so that no one's results stand in the pictures.
rm -f "$work/game/VELMORRES.TXT"

# Runs driver commands in a fresh copy of the game directory and checks that nothing failed.
drive() {
  rm -rf "$work/run" && cp -r "$work/game" "$work/run"
  local state
  state=$(cd "$work/run" && "$headless") || fail "the headless driver failed"
  grep -q '"Errors":\[\]' <<<"$state" || fail "the game reported errors: $state"
  printf '%s\n' "$state"
}

# The window: a name typed and committed, then the chooser stepped down from level 1 to the level
# and the level started.
steps=$(( (45 - level) % 44 ))
{
  echo "type Ada"
  echo "key Enter"
  for _ in $(seq 1 "$steps"); do echo "key PgDn"; done
  echo "key Space"
  echo "state"
  echo "shot $img/window.png"
} | drive | grep "\"Level\":$level," >/dev/null || fail "the window picture does not show level $level"

# The victory screen: level 1 played with its stored solution, moving the cursor with the arrows
# (it stops at the walls, so enough Up and Left presses bring it to the top left corner).
read -r -a solution < <(grep -v '^#' "$root/data/solutions.txt" | awk '$1 == 1') ||
  fail "data/solutions.txt holds no solution for level 1"
moves=("${solution[@]:2}")
{
  echo "type Ada"
  echo "key Enter"
  first=1
  for move in "${moves[@]}"; do
    [[ "$move" =~ ^r([0-9]+)c([0-9]+)([UDLR])$ ]] || fail "a move this script cannot read: $move"
    [ "$first" = 1 ] || echo "key Enter"
    first=0
    for _ in $(seq 16); do echo "key Up"; done
    for _ in $(seq 15); do echo "key Left"; done
    for _ in $(seq 2 "${BASH_REMATCH[1]}"); do echo "key Down"; done
    for _ in $(seq 2 "${BASH_REMATCH[2]}"); do echo "key Right"; done
    echo "key Enter"
    case "${BASH_REMATCH[3]}" in
      U) echo "key Up" ;;
      D) echo "key Down" ;;
      L) echo "key Left" ;;
      R) echo "key Right" ;;
    esac
  done
  echo "state"
  echo "shot $img/victory.png"
} | drive | grep '"VictoryShown":1' >/dev/null || fail "level 1's stored solution did not bring up the victory screen"

echo "make_doc_images: wrote docs/img/ab00.png to ab41.png, board_level01.png, window.png (level $level) and victory.png"
