#!/usr/bin/env bash
# The game in a real window on a virtual X display: its size, its first picture, keys and clicks
# reaching it, and its end when the window is closed.
set -euo pipefail

usage="usage: window_test.sh VELMOR_BINARY BUILD_DIR WM_CLOSE_BINARY [HEADLESS_DRIVER]"
game=${1:?$usage}
build=${2:?$usage}
wm_close=${3:?$usage}
headless=${4:-}
root="$(cd "$(dirname "$0")/../.." && pwd)"
game=$(realpath "$game")
build=$(realpath "$build")
wm_close=$(realpath "$wm_close")
[ -z "$headless" ] || headless=$(realpath "$headless")

fail() {
  echo "window test: $*" >&2
  exit 1
}

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a display number that no other X server holds and tells it when it is ready, so
# that tests running at the same time never race for one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  if [ -s "$work/display" ]; then break; fi
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
display=$(tr -d '[:space:]' <"$work/display")
[ -n "$display" ] || fail "Xvfb named no display"
export DISPLAY=":${display}"
xdpyinfo >/dev/null 2>&1 || fail "the virtual display :${display} did not come up"

# The game directory, prepared as the run command prepares it.
gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" || fail "the game directory could not be prepared"
for f in DAZODAR.TXT dazodar.wav ab00.bmp dazodar.bmp finish.bmp; do
  [ -f "$gamedir/$f" ] || fail "the game directory lacks $f (are the assets built?)"
done

# At its picture's own size, whatever the display would give it.
(cd "$gamedir" && SDL_AUDIODRIVER=dummy exec "$game" --scale 1) >"$work/game.log" 2>&1 &
game_pid=$!

wid=""
for _ in $(seq 1 200); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window showed: $(cat "$work/game.log")"
  wid=$(xdotool search --onlyvisible --name '^Velmor$' 2>/dev/null | head -n 1) || true
  [ -z "$wid" ] || break
  sleep 0.1
done
[ -n "$wid" ] || fail "no window named Velmor appeared within 20 s; the game said: $(cat "$work/game.log")"

# Retries a check every 0.1 s until it holds, for at most $1 tenths of a second.
poll() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

shot="$work/first.png"
# The name box's caret blinks for a few seconds after the window shows; the picture to compare
# with the game's own is one with the caret shown, which every blink and its end bring back.
startup_shot() {
  import -window "$wid" "png:$shot" || fail "could not take a screenshot"
}
# The first picture is drawn by the first repaint: the board's top-left wall cell is no longer black.
first_picture_shown() {
  startup_shot
  [ "$(convert "$shot" -format '%[fx:int(255*p{176,6}.r)],%[fx:int(255*p{176,6}.g)],%[fx:int(255*p{176,6}.b)]' info:)" != "0,0,0" ]
}
poll 100 first_picture_shown || fail "the first picture did not reach the screen within 10 s"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own: $(cat "$work/game.log")"
[ ! -s "$work/game.log" ] || fail "the game reported errors: $(cat "$work/game.log")"

# With the game's additions on, a strip of VELMOR_STRIP_ROWS rows of controls lies below the picture.
strip_rows=${VELMOR_STRIP_ROWS:-0}
size=$(convert "$shot" -format '%w %h' info:)
[ "$size" = "692 $((533 + strip_rows))" ] || fail "the client area is $size, not 692 $((533 + strip_rows))"

# Mostly black: the share of pixels that are exactly black.
black=$(convert "$shot" -fill white +opaque black -colorspace gray -format '%[fx:1-mean]' info:)
awk -v b="$black" 'BEGIN { exit !(b >= 0.30) }' || fail "only $black of the window is black"

# The name box at (61, 440), 106 x 26: silver, its start text selected (white on navy).
box="$work/box.png"
convert "$shot" -crop 106x26+61+440 +repage "$box"
share_of() {
  convert "$box" -fill black +opaque "$1" -fill white -opaque "$1" -colorspace gray -format '%[fx:mean]' info:
}
silver=$(share_of 'rgb(192,192,192)')
awk -v s="$silver" 'BEGIN { exit !(s >= 0.3) }' || fail "the name box is not silver ($silver of it is)"
navy=$(share_of 'rgb(0,0,128)')
awk -v n="$navy" 'BEGIN { exit !(n >= 0.2) }' || fail "the name box shows no selected text ($navy of it is navy)"
dark=$(convert "$box" -colorspace gray -threshold 40% -negate -format '%[fx:mean]' info:)
awk -v d="$dark" 'BEGIN { exit !(d >= 0.03) }' || fail "the name box shows no text ($dark of it is dark)"

# The window shows exactly what the game drew: the headless driver's picture of the same start.
if [ -n "$headless" ]; then
  cp -r "$gamedir" "$work/headless-game"
  expected="$work/expected.png"
  # The whole window: with a strip, its picture is the driver's "shotwindow".
  shot_command=shot
  [ "$strip_rows" = 0 ] || shot_command=shotwindow
  (cd "$work/headless-game" && printf '%s %s\n' "$shot_command" "$expected" | "$headless" >/dev/null) ||
    fail "the headless driver could not take its picture"
  differing="unknown"
  for _ in $(seq 1 40); do
    differing=$(compare -metric AE "$shot" "$expected" null: 2>&1 || true)
    [ "${differing%% *}" = "0" ] && break
    sleep 0.2
    startup_shot
  done
  [ "${differing%% *}" = "0" ] || fail "$differing pixels of the window differ from the game's own picture"
fi

# Keys and a click reach the game: the name typed at the start replaces the selected "NoName",
# the clipboard keys copy and paste it, Enter commits it, and a click on the high-scores box brings up the high-score panel with its
# Ok box around (380, 372).
xdotool type --window "$wid" --delay 30 Ada
# The system clipboard: Ctrl+A, Ctrl+C, End, Ctrl+V doubles the name.
xdotool key --window "$wid" --delay 30 ctrl+a ctrl+c End ctrl+v
xdotool key --window "$wid" Return

# Waits up to 10 s until the window shows the picture EXPECTED, keeping its last screenshot in
# SHOT; fails, naming WHAT came before, when it does not come.
shows_picture() {
  local shot=$1 expected=$2 what=$3 differing="unknown"
  for _ in $(seq 1 40); do
    sleep 0.25
    import -window "$wid" "png:$shot" || fail "could not take the screenshot after $what"
    differing=$(compare -metric AE "$shot" "$expected" null: 2>&1 || true)
    [ "${differing%% *}" = "0" ] && break
  done
  [ "${differing%% *}" = "0" ] || fail "after $what $differing pixels differ from the game's own picture"
}

# Play one move as a player would: Ctrl+Right jumps to the next atom, Enter picks it up and Right
# slides it. The window must end up showing what the game's own headless run of the same keys
# draws, with the yellow marker on the moved atom.
if [ -n "$headless" ]; then
  # The window takes its events in the order they are sent, so each key follows the one before.
  xdotool keydown --window "$wid" ctrl key --window "$wid" Right keyup --window "$wid" ctrl
  xdotool key --window "$wid" Return
  xdotool key --window "$wid" Right
  cp -r "$gamedir" "$work/headless-move"
  # The copy starts afresh: the progress that the window's game has saved meanwhile would bring
  # the headless game back to the position after the move.
  rm -f "$work/headless-move"/VELMORSAVE.TXT*
  moved="$work/moved-expected.png"
  state=$(cd "$work/headless-move" &&
    printf 'type Ada\ndown Ctrl\nkey A\nkey C\nup Ctrl\nkey End\ndown Ctrl\nkey V\nup Ctrl\nkey Enter\ndown Ctrl\nkey Right\nup Ctrl\nkey Enter\nkey Right\nstate\n%s %s\n' "$shot_command" "$moved" |
    "$headless") || fail "the headless driver could not play the move"
  row=$(printf '%s' "$state" | grep -o '"CursorRow":[0-9]*' | cut -d: -f2)
  col=$(printf '%s' "$state" | grep -o '"CursorCol":[0-9]*' | cut -d: -f2)
  printf '%s' "$state" | grep '"Steps":1' >/dev/null || fail "the headless run of the move did not count one move: $state"
  printf '%s' "$state" | grep '"EditText":"AdaAda"' >/dev/null || fail "the headless run did not take the name AdaAda: $state"
  # The window shows the same picture, so its name box holds the typed name twice over and
  # nothing of the start text.
  shows_picture "$work/moved.png" "$moved" "the move"
  marker=$(convert "$work/moved.png" -format "%[fx:int(255*p{$((36 * col + 166)),$((36 * row - 22))}.r)],%[fx:int(255*p{$((36 * col + 166)),$((36 * row - 22))}.g)],%[fx:int(255*p{$((36 * col + 166)),$((36 * row - 22))}.b)]" info:)
  [ "$marker" = "255,255,0" ] || fail "the marker on the moved atom at row $row, column $col is $marker, not yellow"

  # The strip's Undo button takes the move back, as the headless game's press on it does; a
  # press on the strip reaches none of the picture's click areas.
  if [ "$strip_rows" != 0 ]; then
    xdotool mousemove --window "$wid" 49 553 click 1
    rm -rf "$work/headless-undo"
    cp -r "$work/headless-move" "$work/headless-undo"
    rm -f "$work/headless-undo"/VELMORSAVE.TXT*
    undone="$work/undone-expected.png"
    state=$(cd "$work/headless-undo" &&
      printf 'type Ada\ndown Ctrl\nkey A\nkey C\nup Ctrl\nkey End\ndown Ctrl\nkey V\nup Ctrl\nkey Enter\ndown Ctrl\nkey Right\nup Ctrl\nkey Enter\nkey Right\nclick 49 553 left\nstate\nshotwindow %s\n' "$undone" |
      "$headless") || fail "the headless driver could not press Undo"
    printf '%s' "$state" | grep '"Steps":0' >/dev/null || fail "the headless press on Undo did not take the move back: $state"
    shows_picture "$work/undone.png" "$undone" "Undo"
  fi
fi
xdotool mousemove --window "$wid" 110 490 click 1
after="$work/after.png"
score_panel_shown() {
  import -window "$wid" "png:$after" || fail "could not take the second screenshot"
  local changed
  changed=$(compare -metric AE -extract 90x50+335+347 "$shot" "$after" null: 2>&1 || true)
  [ "${changed%% *}" != "0" ]
}
poll 100 score_panel_shown || fail "the high-score panel did not appear after the click"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after a key and a click: $(cat "$work/game.log")"

# Closing the window through the system ends the program at once.
"$wm_close" "$wid"
for _ in $(seq 1 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end when its window was closed"; fi
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "window test: passed"
