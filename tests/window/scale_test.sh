#!/usr/bin/env bash
# The enlarged window on a virtual display large enough for it: --scale 2 shows every pixel of the
# game's picture, the name box included, as a 2 x 2 block in a 1384 x 1066 window, and a click at
# the enlarged place of the "space" box starts the chosen level. Without the flag the window takes
# the largest scale that fits the display, and VELMOR_SCALE overrides that.
set -euo pipefail

usage="usage: scale_test.sh VELMOR_BINARY BUILD_DIR WM_CLOSE_BINARY HEADLESS_DRIVER"
game=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
wm_close=$(realpath "${3:?$usage}")
headless=$(realpath "${4:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "scale test"

gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" || fail "the game directory could not be prepared"

# The game's own pictures, from the headless driver: the start, and level 2 started by choosing
# it with PgUp and clicking the "space" box at (125, 241).
cp -r "$gamedir" "$work/headless"
state=$(cd "$work/headless" &&
  printf 'shot %s\nkey Enter\nkey PgUp\nclick 125 241 left\nstate\nshot %s\n' "$work/start.png" "$work/level2.png" |
  "$headless") || fail "the headless driver could not take its pictures"
grep -q '"Level":2,' <<<"$state" || fail "the headless run did not start level 2: $state"

start_display 1600x1200

# Starts the game with the given environment settings and arguments; sets game_pid and wid.
start_game() {
  (cd "$gamedir" && exec env SDL_AUDIODRIVER=dummy "$@" "$game" "${scale_args[@]}") >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=$(wait_for_game_window "$game_pid" "$work/game.log")
}

scale_args=(--scale 2)
start_game
size=$(window_size "$wid")
[ "$size" = "1384 1066" ] || fail "with --scale 2 the window is $size, not 1384 1066"
differing=$(wait_for_picture "$wid" "$work/start.png" 2)
[ "$differing" = "0" ] || fail "$differing pixels of the enlarged window differ from the game's picture in 2 x 2 blocks"

# Enter commits the name, PgUp chooses level 2, and the click on the enlarged "space" box starts it.
xdotool key --window "$wid" Return
xdotool key --window "$wid" Prior
sleep 0.3
xdotool mousemove --window "$wid" 250 482 click 1
differing=$(wait_for_picture "$wid" "$work/level2.png" 2)
[ "$differing" = "0" ] || fail "after the click on the enlarged space box $differing pixels differ from level 2's start"
[ ! -s "$work/game.log" ] || fail "the game reported errors: $(cat "$work/game.log")"
close_game "$wm_close" "$wid" "$game_pid"

# Without the flag: the largest scale that fits 1600 x 1200 with room for a frame is 2.
scale_args=()
start_game env -u VELMOR_SCALE
size=$(window_size "$wid")
[ "$size" = "1384 1066" ] || fail "on a 1600 x 1200 display the window is $size, not 1384 1066"
close_game "$wm_close" "$wid" "$game_pid"

# The environment's choice wins over the display's.
start_game env VELMOR_SCALE=1
size=$(window_size "$wid")
[ "$size" = "692 533" ] || fail "with VELMOR_SCALE=1 the window is $size, not 692 533"
close_game "$wm_close" "$wid" "$game_pid"
echo "scale test: passed"
