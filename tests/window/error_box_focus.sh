#!/usr/bin/env bash
# An error box of the game's own during play, in the real window under Xvfb with a window manager
# that gives the focus to each new window and back when it closes: the box shows and takes the
# focus, and once it is closed the keys still play instead of editing the name.
#
# usage: error_box_focus.sh VELMOR_BINARY BUILD_DIR HEADLESS_DRIVER
set -euo pipefail
usage="usage: error_box_focus.sh VELMOR_BINARY BUILD_DIR HEADLESS_DRIVER"
game_bin=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
headless=$(realpath "${3:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"
# For wait_for_picture; this test keeps its own display, window manager and clean-up.
# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
shots="$build/tests/window/error_box_focus"
mkdir -p "$shots"

fail() {
  echo "error box test: $*" >&2
  exit 1
}

work=$(mktemp -d)
pids=()
# Each process is waited for after it is told to end: an X server still shutting down when the
# next test starts its own can take the new server's socket away with it.
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
xdpyinfo >/dev/null 2>&1 || fail "the virtual display did not come up"
jwm >"$work/wm.log" 2>&1 &
pids+=($!)
# The window manager is up once it has announced itself on the root window; on a loaded machine
# that has been seen to take more than ten seconds. Now and then it cannot connect although the
# display answered a moment before (another test's X server shutting down at the same time is the
# likely cause), so one that has ended is started again.
for _ in $(seq 1 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break
  if ! kill -0 "${pids[1]}" 2>/dev/null; then
    jwm >>"$work/wm.log" 2>&1 &
    pids[1]=$!
  fi
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null || fail "the window manager did not start: $(cat "$work/wm.log")"

# A score file that is read-only and lacks the headers the game adds: showing the panel saves,
# the save fails, and the game says so in its error box.
gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" >/dev/null
printf '*a\r\n' >"$gamedir/VELMORRES.TXT"
chmod 444 "$gamedir/VELMORRES.TXT"
(cd "$gamedir" && SDL_AUDIODRIVER=dummy exec "$game_bin" --scale 1) >"$work/game.log" 2>&1 &
pids+=($!)

wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --onlyvisible --name '^Velmor$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  sleep 0.2
done
[ -n "$wid" ] || fail "the game window did not show: $(cat "$work/game.log")"
for _ in $(seq 1 50); do
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
  [ "$(xdotool getwindowfocus)" = "$wid" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus)" = "$wid" ] || fail "the game window did not get the focus"

# Keys go where the focus is, as a real keyboard's do. Return hands the keyboard from the name box
# to the game: the window then shows what the game's own headless run of the same key draws.
xdotool key Return
cp -r "$gamedir" "$work/headless-game"
(cd "$work/headless-game" && printf 'key Enter\nshot %s\n' "$work/expected.png" | "$headless" >/dev/null) ||
  fail "the headless driver could not take its picture"
differing=$(wait_for_picture "$wid" "$work/expected.png" 1)
[ "$differing" = "0" ] || fail "after Return the window differs from the game's picture in $differing pixels"
cp "$work/shot.png" "$shots/before.png"
xdotool key h
box=""
for _ in $(seq 1 50); do
  focus=$(xdotool getwindowfocus)
  if [ "$focus" != "$wid" ] && xprop -id "$focus" WM_NAME 2>/dev/null | grep '"Velmor"' >/dev/null; then box=$focus; break; fi
  sleep 0.1
done
[ -n "$box" ] || fail "no error box took the focus: $(cat "$work/game.log")"
grep -q "could not be saved" "$work/game.log" || fail "the game reported no failed save"
import -window root "png:$shots/box.png"
xdotool key Return  # closes the box
for _ in $(seq 1 50); do [ "$(xdotool getwindowfocus)" = "$wid" ] && break; sleep 0.1; done
[ "$(xdotool getwindowfocus)" = "$wid" ] || fail "the focus did not come back to the game window"

# The next keys play: "x" does not reach the name, and Escape closes the panel. The keys arrive in
# order, so once the window shows the board again as before the box, "x" has been handled too.
xdotool key x
xdotool key Escape
wait_for_picture "$wid" "$shots/before.png" 1 >/dev/null
cp "$work/shot.png" "$shots/after.png"
convert "$shots/before.png" -crop 106x26+61+440 +repage "$work/name_before.png"
convert "$shots/after.png" -crop 106x26+61+440 +repage "$work/name_after.png"
changed=$(compare -metric AE "$work/name_before.png" "$work/name_after.png" null: 2>&1 || true)
[ "${changed%% *}" = "0" ] || fail "a key after the error box edited the name ($changed pixels of the name box changed)"
differing=$(compare -metric AE "$shots/before.png" "$shots/after.png" null: 2>&1 || true)
[ "${differing%% *}" = "0" ] || fail "Escape after the error box did not close the panel ($differing pixels differ)"
kill -0 "${pids[2]}" 2>/dev/null || fail "the game ended"

echo "error box test: passed"
