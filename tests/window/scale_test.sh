#!/usr/bin/env bash
# The window at every size, on a virtual display without a window manager. At --scale 1, 1.5 and 2
# and after a resize to a size of another shape, every click area of the window is clicked where
# it shows, and after each step the window must show the game's own picture (the headless
# driver's, after the same clicks): with --classic exactly as the platform places and enlarges
# it at that size, with the additions on drawn at the window's own pixels, which differs from
# that enlargement only along the edges of text and curves. Resizing
# while the high-score panel is up must neither repaint (which would write the score file again)
# nor change the picture. Without --scale the window takes the size that fits the display, and
# VELMOR_SCALE chooses one instead.
set -euo pipefail

usage="usage: scale_test.sh VELMOR_BINARY BUILD_DIR WM_CLOSE_BINARY HEADLESS_DRIVER SCALE_PICTURE"
game=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
wm_close=$(realpath "${3:?$usage}")
headless=$(realpath "${4:?$usage}")
scale_picture=$(realpath "${5:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "scale test"
shots="$build/tests/window/scale"
rm -rf "$shots"
mkdir -p "$shots"

gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" || fail "the game directory could not be prepared"

# The steps, in the form's own pixels. Each line: what it does, then the clicks ("x y"), then the
# text typed and the key pressed after them ("-" for none). After each step both the headless run
# and the window take a picture.
steps=(
  "the label Name: in the name area does nothing|20 452|-|-"
  "a click after the text in the name box puts the caret there, Z is added and Enter commits it|150 452|Z|Return"
  "the atom at row 3, column 4 is picked up, then a click on the floor left of it slides it|302 96;230 96|-|-"
  "the high-scores box shows the panel|110 491|-|-"
  "the Ok box closes it|380 372|-|-"
  "the upper chooser button twice and the lower once choose level 2|119 176;119 176;119 192|-|-"
  "the start box starts level 2|125 241|-|-"
)
headless_keys() {
  case "$1" in
    Return) echo Enter ;;
    *) echo "$1" ;;
  esac
}

# The headless run of all the steps, a picture after each.
# The game's pictures after each step, with the additions off (classic) and on (own).
for mode in classic own; do
  rm -rf "$work/headless"
  cp -r "$gamedir" "$work/headless"
  script="$work/headless.txt"
  printf 'shot %s\n' "$work/expected-$mode-0.png" >"$script"
  for i in "${!steps[@]}"; do
    IFS='|' read -r _ clicks text key <<<"${steps[$i]}"
    IFS=';' read -r -a points <<<"$clicks"
    for point in "${points[@]}"; do
      echo "click $point left" >>"$script"
    done
    [ "$text" = "-" ] || echo "type $text" >>"$script"
    [ "$key" = "-" ] || echo "key $(headless_keys "$key")" >>"$script"
    echo "shot $work/expected-$mode-$((i + 1)).png" >>"$script"
  done
  echo state >>"$script"
  flags=()
  [ "$mode" = own ] || flags=(--classic)
  state=$(cd "$work/headless" && "$headless" "${flags[@]}" <"$script") || fail "the headless driver could not play the steps"
  grep -q '"Level":2,' <<<"$state" || fail "the headless run did not start level 2: $state"
  grep -q '"EditText":"NoNameZ"' <<<"$state" || fail "the headless run did not take the name NoNameZ: $state"
done
for picture in "$work"/expected-*.png; do
  convert "$picture" "${picture%.png}.ppm"
done

start_display 1600x1200

# Starts the game with the given environment settings and arguments; sets game_pid and wid.
start_game() {
  rm -rf "$work/run"
  cp -r "$gamedir" "$work/run"
  start_game_window "$work/run" env SDL_AUDIODRIVER=dummy "$@"
}

# Waits until the window shows picture N of the headless run at the window's present size; fails
# with NAME naming the step, keeping both pictures.
expect_picture() {
  local n=$1 name=$2 differing
  if [ "$mode" = own ]; then
    differing=$(wait_for_drawn_picture "$wid" "$work/expected-$mode-$n.ppm")
    [ "$differing" -le "$drawn_distance_most" ] && return 0
    cp "$work/shot.png" "$shots/$label-failed-$n.png"
    convert "$work/placed.ppm" "$shots/$label-expected-$n.png"
    fail "at $label ($(window_size "$wid")): $name: the window is $differing/1000 away from the game's picture; see $shots"
  fi
  differing=$(wait_for_placed_picture "$wid" "$work/expected-$mode-$n.ppm")
  [ "$differing" = "0" ] && return 0
  cp "$work/shot.png" "$shots/$label-failed-$n.png"
  convert "$work/placed.ppm" "$shots/$label-expected-$n.png"
  fail "at $label ($(window_size "$wid")): $name: $differing pixels differ from the game's picture; see $shots"
}
# How far the window's own drawing may lie from the enlarged picture (root mean square, in
# thousandths); a missing or misplaced text, box or panel lies much further.
drawn_distance_most=25

# Resizes the window as a player's drag would and waits until it has the new size.
resize_to() {
  xdotool windowsize "$wid" "$1" "$2"
  for _ in $(seq 50); do
    [ "$(window_size "$wid")" = "$1 $2" ] && return 0
    sleep 0.1
  done
  fail "the window could not be resized to $1 x $2"
}

# Plays every step at the window's present size; with resize_after set to a step's number, the
# window is resized after that step.
play_steps() {
  expect_picture 0 "the first picture"
  for i in "${!steps[@]}"; do
    IFS='|' read -r name clicks text key <<<"${steps[$i]}"
    IFS=';' read -r -a points <<<"$clicks"
    for point in "${points[@]}"; do
      # shellcheck disable=SC2086
      click_on_picture "$wid" $point
      sleep 0.1
    done
    [ "$text" = "-" ] || xdotool type --window "$wid" "$text"
    [ "$key" = "-" ] || xdotool key --window "$wid" "$key"
    expect_picture $((i + 1)) "$name"
    if [ "${resize_after:-}" = "$((i + 1))" ]; then resize_while_panel_up "$i"; fi
  done
  [ ! -s "$work/game.log" ] || fail "at $label the game reported errors: $(cat "$work/game.log")"
  cp "$work/shot.png" "$shots/$label.png"
}

# With the high-score panel up, a repaint would write the score file anew (a new file renamed over
# the old one). Resizing must only show the same picture at the new size.
resize_while_panel_up() {
  local inode before
  inode=$(stat -c %i "$work/run/VELMORRES.TXT")
  for size in "1000 900" "1100 700"; do
    # shellcheck disable=SC2086
    resize_to $size
    before=$label
    label="$before, resized to ${size/ / x }"
    expect_picture $(($1 + 1)) "the panel after a resize"
    label=$before
  done
  sleep 1
  [ "$(stat -c %i "$work/run/VELMORRES.TXT")" = "$inode" ] || fail "a resize repainted the window: the score file was written"
}

for mode in classic own; do
  flags=()
  [ "$mode" = own ] || flags=(--classic)
  for scale in 1 1.5 2; do
    label="$mode, scale $scale"
    start_game "$game" "${flags[@]}" --scale "$scale"
    expected=$(awk -v s="$scale" 'BEGIN { printf "%d %d", 692 * s + 0.5, 533 * s + 0.5 }')
    size=$(window_size "$wid")
    [ "$size" = "$expected" ] || fail "with --scale $scale the window is $size, not $expected"
    play_steps
    close_game "$wm_close" "$wid" "$game_pid"
  done

  # A window resized to another shape: the picture fills its height, centred between black bands,
  # and every click area works there; a resize while the panel is up changes nothing.
  label="$mode, resized to 1100 x 700"
  start_game "$game" "${flags[@]}" --scale 1.5
  resize_to 1100 700
  resize_after=4 play_steps
  close_game "$wm_close" "$wid" "$game_pid"
done
mode=classic

# Without the flag: on 1600 x 1200, with room for a frame, factors up to 2.18 fit, and the whole
# factor 2 is taken.
start_game env -u VELMOR_SCALE "$game"
size=$(window_size "$wid")
[ "$size" = "1384 1066" ] || fail "on a 1600 x 1200 display the window is $size, not 1384 1066"
close_game "$wm_close" "$wid" "$game_pid"

# The environment's choice wins over the display's, decimals included.
start_game env VELMOR_SCALE=1.5 "$game"
size=$(window_size "$wid")
[ "$size" = "1038 800" ] || fail "with VELMOR_SCALE=1.5 the window is $size, not 1038 800"
close_game "$wm_close" "$wid" "$game_pid"
echo "scale test: passed"
