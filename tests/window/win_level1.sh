#!/usr/bin/env bash
# Wins level 1 in the real window under Xvfb with keys that follow the solver's optimal moves, then
# checks the victory screen, the high-score panel and the record in the score file.
#
# usage: win_level1.sh BUILD_DIR [GAME_DIR]
#   BUILD_DIR  a build with the targets velmor, velmor-solve and velmor_assets
#   GAME_DIR   a prepared game directory to copy instead of preparing one from BUILD_DIR
# VELMOR_BIN and VELMOR_SOLVE name the game and the solver when they are not in BUILD_DIR's
# usual places.
# Screenshots are kept in BUILD_DIR/tests/window/win_level1/.
set -euo pipefail

build=$(cd "${1:?usage: win_level1.sh BUILD_DIR [GAME_DIR]}" && pwd)
root="$(cd "$(dirname "$0")/../.." && pwd)"
shots="$build/tests/window/win_level1"
player="Robot"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-win-XXXXXX")
game="$work/game"
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "win_level1: FAIL: $*" >&2
  exit 1
}

# --- the game directory -------------------------------------------------------------------------
if [ -n "${2:-}" ]; then
  cp -r "$2" "$game"
else
  bash "$root/scripts/prepare_game_dir.sh" "$build" "$game"
fi
for f in DAZODAR.TXT VELMORRES.TXT dazodar.bmp finish.bmp dazodar.wav; do
  [ -f "$game/$f" ] || fail "the game directory lacks $f"
done
records_before=$(grep -c "^$player " "$game/VELMORRES.TXT" || true)

# --- the solution -------------------------------------------------------------------------------
# The solver's own answer for the level file in use, so the moves always fit the board.
solve=${VELMOR_SOLVE:-$build/tools/solver/velmor-solve}
velmor=${VELMOR_BIN:-$build/app/velmor}
[ -x "$solve" ] || fail "$solve is missing; build the target velmor-solve"
[ -x "$velmor" ] || fail "$velmor is missing; build the target velmor"
# Its verdict on the level's other limits is not this test's business; the moves are.
(cd "$game" && "$solve" DAZODAR.TXT --level 1 --threads 1 --solutions "$work/solution.txt" >/dev/null 2>&1) || true
[ -f "$work/solution.txt" ] || fail "the solver wrote no solution file"
read -r -a solution < <(grep -v '^#' "$work/solution.txt" | awk '$1 == 1')
[ "${#solution[@]}" -ge 2 ] || fail "the solver wrote no solution for level 1"
move_count=${solution[1]}
moves=("${solution[@]:2}")
[ "${#moves[@]}" -eq "$move_count" ] || fail "the solution claims $move_count moves but lists ${#moves[@]}"
echo "win_level1: level 1 in $move_count moves: ${moves[*]}"

# --- the display and the game -------------------------------------------------------------------
mkdir -p "$shots"
rm -f "$shots"/*.png
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# No sound card here: SDL's dummy output plays the music silently in real time.
(cd "$game" && SDL_AUDIODRIVER=dummy exec "$velmor" --scale 1) >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Velmor$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended at startup: $(cat "$work/game.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "the game window did not appear"
xdotool windowfocus --sync "$window" || true

# --- screenshots and pixels ---------------------------------------------------------------------
shot() { import -window "$window" "png:$1"; }
# The colour of one pixel of a screenshot as #RRGGBB.
pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr 'a-f' 'A-F'
}
# How many pixels of the screenshot differ from a picture drawn with its corner at (x, y).
picture_differs() {
  local size
  size=$(identify -format '%wx%h' "$2")
  convert "$1" -crop "${size}+$3+$4" +repage "$work/crop.png"
  compare -metric AE "$work/crop.png" "$2" null: 2>&1 || true
}
is_victory_screen() {
  [ "$(picture_differs "$1" "$game/dazodar.bmp" 24 40)" = "0" ] &&
    [ "$(picture_differs "$1" "$game/finish.bmp" 185 440)" = "0" ]
}

# Takes screenshots until `$1 SHOT` holds, for at most $2 tenths of a second; the last one is
# kept as $3 in the screenshot folder.
wait_for_screen() {
  for _ in $(seq "$2"); do
    shot "$work/poll.png"
    if "$1" "$work/poll.png"; then
      cp "$work/poll.png" "$shots/$3"
      return 0
    fi
    sleep 0.1
  done
  cp "$work/poll.png" "$shots/not_$3"
  return 1
}
# The first repaint has drawn the board: its top-left wall cell is no longer black.
is_board_drawn() { [ "$(pixel "$1" 176 6)" != "#000000" ]; }

wait_for_screen is_board_drawn 100 start.png ||
  fail "the board is not drawn at the start (last shot in $shots/not_start.png)"
if grep -q "velmor:" "$work/game.log"; then
  fail "the game reported an error at startup: $(cat "$work/game.log")"
fi

# --- the play -----------------------------------------------------------------------------------
key() { xdotool key --delay 25 "$@"; }
# The name: the box holds the keyboard focus at the start with its "NoName" selected, so the
# name typed replaces it.
xdotool type --delay 25 "$player"
key Return  # hands the keyboard to the game

arrow_of() {
  case "$1" in
    U) echo Up ;;
    D) echo Down ;;
    L) echo Left ;;
    R) echo Right ;;
  esac
}
first=1
for move in "${moves[@]}"; do
  [[ "$move" =~ ^r([0-9]+)c([0-9]+)([UDLR])$ ]] || fail "a move the script cannot read: $move"
  row=${BASH_REMATCH[1]}
  col=${BASH_REMATCH[2]}
  dir=$(arrow_of "${BASH_REMATCH[3]}")
  keys=()
  # The atom slid last is still selected; Enter puts it down so that the arrows move the cursor.
  [ "$first" = 1 ] || keys+=(Return)
  first=0
  # The cursor stops at the border, so enough Up and Left presses bring it to row 1, column 1
  # from wherever the last slide left it; from there it counts out to the atom.
  for _ in $(seq 16); do keys+=(Up); done
  for _ in $(seq 15); do keys+=(Left); done
  for _ in $(seq $((row - 1))); do keys+=(Down); done
  for _ in $(seq $((col - 1))); do keys+=(Right); done
  keys+=(Return "$dir")
  key "${keys[@]}"
done

is_score_panel() { [ "$(pixel "$1" 210 44)" = "#808080" ]; }

# --- the victory screen -------------------------------------------------------------------------
# The last slide's animation runs first; the screen then stays until the 5 s tune ends.
wait_for_screen is_victory_screen 60 victory.png ||
  fail "the victory screen was not seen (last shot in $shots/not_victory.png)"
for xy in "5 5" "10 265" "100 480" "689 300"; do
  # shellcheck disable=SC2086
  [ "$(pixel "$shots/victory.png" $xy)" = "#000000" ] || fail "the victory screen is not black at ($xy)"
done
echo "win_level1: the victory screen is up"

# --- the high-score panel -----------------------------------------------------------------------
wait_for_screen is_score_panel 100 scores.png ||
  fail "the high-score panel did not follow the victory screen (last shot in $shots/not_scores.png)"
[ "$(pixel "$shots/scores.png" 11 270)" = "#FF0000" ] || fail "the side panel shows no victory banner"
[ "$(pixel "$shots/scores.png" 346 356)" = "#C0C0C0" ] || fail "the panel has no Ok box"
# The record's line stands on silver somewhere in the table's six rows.
found_line=""
for i in 1 2 3 4 5 6; do
  [ "$(pixel "$shots/scores.png" 243 $((37 * i + 61)))" = "#C0C0C0" ] && found_line=1
done
[ -n "$found_line" ] || fail "the panel shows no record"
echo "win_level1: the high-score panel is up"

# --- the score file -----------------------------------------------------------------------------
record=$(printf '%-10s%5d' "$player" "$move_count")
# Level 1's section: the lines after the first header up to the next one.
section=$(tr -d '\r' <"$game/VELMORRES.TXT" | awk '/^\*/ { n++; next } n == 1')
grep -qxF "$record" <<<"$section" || fail "level 1's section lacks \"$record\": $(cat "$game/VELMORRES.TXT")"
! grep -q "NoName" <<<"$section" || fail "the start text \"NoName\" was recorded with the name: $section"
records_after=$(grep -c "^$player " "$game/VELMORRES.TXT" || true)
[ "$records_after" -eq $((records_before + 1)) ] || fail "expected one new record of $player"
echo "win_level1: the score file holds \"$record\""

# --- the right button ends the game -------------------------------------------------------------
xdotool mousemove --window "$window" 400 200 click 3
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  fail "the game did not end on the right button's release"
fi
wait "$game_pid" || fail "the game ended with status $?"
game_pid=""
echo "win_level1: PASS"
