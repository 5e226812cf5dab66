#!/usr/bin/env bash
# The window on a full-HD display under a window manager whose panel takes a strip of the screen:
# it opens at the largest size that fits the usable area (not the whole display), lies inside it,
# and can be maximised; the picture then fills the larger window, centred, and a click on the
# high-scores box still brings up the panel. A factor asked for that does not fit is made smaller
# by the window manager, and the game says so once.
#
# usage: fit_screen_test.sh VELMOR_BINARY BUILD_DIR HEADLESS_DRIVER SCALE_PICTURE
set -euo pipefail
usage="usage: fit_screen_test.sh VELMOR_BINARY BUILD_DIR HEADLESS_DRIVER SCALE_PICTURE"
game=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
headless=$(realpath "${3:?$usage}")
scale_picture=$(realpath "${4:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "fit screen test"
shots="$build/tests/window/fit_screen"
rm -rf "$shots"
mkdir -p "$shots"

gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" || fail "the game directory could not be prepared"
cp -r "$gamedir" "$work/headless"
(cd "$work/headless" && printf 'shot %s\nkey Enter\nclick 110 491 left\nshot %s\n' "$work/start.png" \
  "$work/panel.png" | "$headless" --classic >/dev/null) || fail "the headless driver could not take its pictures"
convert "$work/start.png" "$work/start.ppm"
convert "$work/panel.png" "$work/panel.ppm"

start_display 1920x1080
start_window_manager
# The usable area as the window manager announces it: x, y, width and height.
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed -E 's/.*= *//; s/,//g' | awk '{ print $1, $2, $3, $4 }')
[ "$area_h" -lt 1080 ] || fail "the window manager leaves the whole display usable ($area_w x $area_h); nothing to test"

# The picture is compared exactly as the platform enlarges it, which the window shows with the
# additions off; the drawing at the window's own pixels is the scale test's.
start_game_window "$gamedir" env -u VELMOR_SCALE SDL_AUDIODRIVER=dummy "$game" --classic

# The largest factor at which the picture, with the 8 x 40 pixels the game leaves for a frame,
# fits the usable area; below 2 it is taken as it is.
expected=$(awk -v w="$area_w" -v h="$area_h" 'BEGIN {
  f = (w - 8) / 692; g = (h - 40) / 533; if (g < f) f = g
  if (f >= 2) f = int(f)
  printf "%d %d", 692 * f + 0.5, 533 * f + 0.5 }')
size=$(window_size "$wid")
[ "$size" = "$expected" ] || fail "in a usable area of $area_w x $area_h the window opened at $size, not $expected"
differing=$(wait_for_placed_picture "$wid" "$work/start.ppm")
[ "$differing" = "0" ] || fail "the window differs from the game's picture in $differing pixels"
cp "$work/shot.png" "$shots/opened.png"
# The whole window lies inside the usable area.
read -r left top < <(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
read -r width height <<<"$size"
[ "$left" -ge "$area_x" ] && [ "$top" -ge "$area_y" ] && [ $((left + width)) -le $((area_x + area_w)) ] &&
  [ $((top + height)) -le $((area_y + area_h)) ] ||
  fail "the window at $left, $top, $width x $height reaches beyond the usable area $area_x, $area_y, $area_w x $area_h"

# Maximised with the window manager's key: larger, the picture filling it, and the mouse working.
for _ in $(seq 50); do
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  [ "$(xdotool getwindowfocus)" = "$wid" ] && break
  sleep 0.1
done
xdotool key alt+F10
for _ in $(seq 100); do
  [ "$(window_size "$wid")" != "$size" ] && break
  sleep 0.1
done
maximised=$(window_size "$wid")
read -r max_w max_h <<<"$maximised"
[ "$max_w" -gt "$width" ] && [ "$max_h" -gt "$height" ] || fail "maximising left the window at $maximised (it was $size)"
differing=$(wait_for_placed_picture "$wid" "$work/start.ppm")
[ "$differing" = "0" ] || fail "maximised to $maximised, the window differs from the game's picture in $differing pixels"
xdotool key --window "$wid" Return
click_on_picture "$wid" 110 491
differing=$(wait_for_placed_picture "$wid" "$work/panel.ppm")
[ "$differing" = "0" ] || fail "maximised to $maximised, the click on the high-scores box did not show the panel ($differing pixels differ)"
cp "$work/shot.png" "$shots/maximised.png"
[ ! -s "$work/game.log" ] || fail "the game reported errors: $(cat "$work/game.log")"
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

# Twice the size does not fit beside the panel: the window manager makes the window smaller than
# asked, and the game says so, once.
start_game_window "$gamedir" env SDL_AUDIODRIVER=dummy "$game" --scale 2
given=$(window_size "$wid")
[ "$given" != "1384 1066" ] || fail "the window manager let a window of 1384 x 1066 stand in $area_w x $area_h"
xdotool windowsize "$wid" 900 700
sleep 1
told=$(grep -c "instead of the 1384 x 1066 that scale 2 asks for" "$work/game.log" || true)
[ "$told" = 1 ] || fail "the game said $told times that the window came out at ${given/ / x }: $(cat "$work/game.log")"
echo "fit screen test: passed (opened at $size in a usable area of $area_w x $area_h, maximised to $maximised)"
