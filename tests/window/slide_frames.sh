#!/usr/bin/env bash
# What a player sees of a slide: in the real window under Xvfb an atom slides ten cells while a
# grabber reads the board's row from the X server as fast as it answers (the server holds the only
# picture a screen would show, and each of the game's presentations replaces it whole). Every
# picture that stood there must show the atom, once, at a place that never goes back, and each
# picture must show it 9 pixels, a quarter of a cell, further than the one before: the pictures
# with the atom on the grid line reach the screen too. At a whole factor (SCALE, 1 by default) the
# window is that many times as large, and so is every step. The time between the pictures, which
# the game paces evenly, is written down with its spread (analysis.txt; bench/slide_pace.sh runs
# this for the figures): it is a machine's time, never a reason to fail.
#
# usage: slide_frames.sh VELMOR_BINARY BUILD_DIR GRABBER [SCALE]
set -euo pipefail
usage="usage: slide_frames.sh VELMOR_BINARY BUILD_DIR GRABBER [SCALE]"
game=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
grabber=$(realpath "${3:?$usage}")
s=${4:-1}
root="$(cd "$(dirname "$0")/../.." && pwd)"

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "slide frames test"
shots="$build/tests/window/slide_frames_$s"
rm -rf "$shots"
mkdir -p "$shots"

gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" || fail "the game directory could not be prepared"
# One level: "H" at row 2, column 2 with ten floor cells to its right; the cursor starts on it.
printf '*\r\n1111111111111\r\n1H00000000001\r\n1111111111111\r\n+\r\nHH\r\n' >"$gamedir/DAZODAR.TXT"

start_display $((1024 * s))x$((768 * s))
start_game_window "$gamedir" env SDL_AUDIODRIVER=dummy "$game" --scale "$s"

# Row 2 of the board, from the atom's cell (column 2, x 212) to the last floor cell (column 12,
# ending at x 607): 396 x 36 pixels at (212, 42), times the factor.
strip=($((212 * s)) $((42 * s)) $((396 * s)) $((36 * s)))
# The colour of a pixel of a picture, as "R,G,B".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# Enter commits the name and Enter picks up the atom: its marker turns yellow at (238, 50).
marker=($((238 * s + s / 2)) $((50 * s + s / 2)))
xdotool key --window "$wid" Return
xdotool key --window "$wid" Return
picked_up() {
  import -window "$wid" "png:$work/start.png" || fail "could not take a screenshot"
  [ "$(pixel "$work/start.png" "${marker[0]}" "${marker[1]}")" = "255,255,0" ]
}
for _ in $(seq 100); do
  picked_up && break
  sleep 0.1
done
picked_up || fail "the atom was not picked up: the marker is $(pixel "$work/start.png" "${marker[0]}" "${marker[1]}")"

# The empty row: the floor cell at column 3 repeated over the strip.
convert "$work/start.png" -crop $((36 * s))x$((36 * s))+$((248 * s))+$((42 * s)) +repage "$work/floor.png"
convert -size "${strip[2]}x${strip[3]}" "tile:$work/floor.png" "$work/empty.png"

# Until the row has stood still for 3 s after the slide began, at most a minute: a busy machine
# stretches the pauses, which are made of drawing work.
"$grabber" "$wid" "${strip[@]}" 3000 60000 "$shots" >"$work/grabber.out" 2>"$work/grabber.err" &
grabber_pid=$!
for _ in $(seq 100); do
  grep -q ready "$work/grabber.out" 2>/dev/null && break
  sleep 0.05
done
grep -q ready "$work/grabber.out" || fail "the grabber did not start: $(cat "$work/grabber.err")"
xdotool key --window "$wid" Right
wait "$grabber_pid" || fail "the grabber failed: $(cat "$work/grabber.err")"

# Each picture against the empty row: how many pixels differ, and the box around them. The atom is
# about 600 pixels of its cell; an empty row differs nowhere.
: >"$shots/analysis.txt"
previous_left=-1
previous_ms=""
pictures=0
steps=()
intervals=()
while read -r name at_ms; do
  [ "$name" = "grabs" ] && continue
  frame="$shots/$name"
  differing=$(compare -metric AE "$frame" "$work/empty.png" null: 2>&1 || true)
  differing=${differing%% *}
  echo "$name $at_ms ms: $differing pixels differ" >>"$shots/analysis.txt"
  [ "$differing" -ge $((200 * s * s)) ] || fail "the picture at $at_ms ms shows no atom ($differing pixels differ from the empty row); see $shots"
  # A black border first, so that the box is found around the differences even where they reach
  # the strip's corners (the cursor's outline around the whole cell); the border's pixel is then
  # taken off again.
  box=$(convert "$frame" "$work/empty.png" -compose difference -composite -colorspace gray -threshold 0 \
    -bordercolor black -border 1 -format '%@' info:)
  echo "  within $box (of the strip with a border of 1)" >>"$shots/analysis.txt"
  box_width=${box%%x*}
  left=$(($(sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+[0-9]+$/\1/' <<<"$box") - 1))
  [ "$box_width" -le $((36 * s)) ] || fail "the picture at $at_ms ms shows more than one atom ($box); see $shots"
  [ "$left" -ge "$previous_left" ] || fail "the atom went back from x $previous_left to $left at $at_ms ms; see $shots"
  if [ "$previous_left" -ge 0 ]; then
    steps+=($((left - previous_left)))
    intervals+=("$(awk -v now="$at_ms" -v before="$previous_ms" 'BEGIN { printf "%.1f", now - before }')")
  fi
  previous_left=$left
  previous_ms=$at_ms
  pictures=$((pictures + 1))
done <"$shots/frames.txt"
grabs=$(awk '$1 == "grabs" { print $2 }' "$shots/frames.txt")
echo "$pictures pictures in $grabs grabs" >>"$shots/analysis.txt"

echo "steps on screen (px): ${steps[*]}" >>"$shots/analysis.txt"
echo "time between pictures (ms): ${intervals[*]}" >>"$shots/analysis.txt"
# The first interval runs from the picture before the key to the slide's first; the rest are the
# slide's own: their mean, the standard deviation and the extremes.
printf '%s\n' "${intervals[@]:1}" | awk '
  { x[NR] = $1; sum += $1; if (NR == 1 || $1 < low) low = $1; if (NR == 1 || $1 > high) high = $1 }
  END { mean = sum / NR; for (i = 1; i <= NR; i++) sq += (x[i] - mean) ^ 2
        printf "slide intervals: mean %.1f ms, standard deviation %.1f ms, from %.1f to %.1f ms over %d\n",
          mean, sqrt(sq / NR), low, high, NR }' >>"$shots/analysis.txt"
# Every step is a quarter of a cell. A loaded machine may keep the grabber from seeing a picture
# now and then, which shows as one step of half a cell; the atom jumping half a cell at every
# cell, as it does when the grid line never reaches the screen, shows as ten.
long_steps=0
for step in "${steps[@]}"; do
  case $step in
    $((9 * s))) ;;
    $((18 * s))) long_steps=$((long_steps + 1)) ;;
    *) fail "the atom moved $step pixels from one picture to the next (steps: ${steps[*]}); see $shots" ;;
  esac
done
[ "$long_steps" -le 2 ] || fail "the atom jumped half a cell $long_steps times (steps: ${steps[*]}); see $shots"

# The slide ends at column 12, x 572 to 607 of the window: 360 pixels on.
[ "$previous_left" -ge $((355 * s)) ] || fail "the last picture shows the atom at x $previous_left of the row, not at its end"
# The atom's 40 steps and its start are 41 pictures; a loaded machine may keep the grabber from
# seeing some, but not most.
[ "$pictures" -ge 20 ] || fail "only $pictures pictures were seen in $grabs grabs; see $shots"
convert "$shots"/frame-*.ppm -append "$shots/strip.png"
rm -f "$shots"/frame-*.ppm
[ ! -s "$work/game.log" ] || fail "the game reported errors: $(cat "$work/game.log")"
echo "slide frames test at $s times: passed ($pictures pictures in $grabs grabs; $(grep '^slide intervals' "$shots/analysis.txt"))"
