#!/usr/bin/env bash
# The hint's arrow in the real window at 2 times: none with the count alone, shown over the cells
# of level 1's first move after the second press of I, kept while the cursor moves, gone when the
# third press plays the move; and none at all with --classic.
#
# usage: hint_arrow.sh VELMOR_BINARY BUILD_DIR HEADLESS_DRIVER
set -euo pipefail
usage="usage: hint_arrow.sh VELMOR_BINARY BUILD_DIR HEADLESS_DRIVER"
game=$(realpath "${1:?$usage}")
build=$(realpath "${2:?$usage}")
headless=$(realpath "${3:?$usage}")
root="$(cd "$(dirname "$0")/../.." && pwd)"

# shellcheck source=tests/window/x_display.sh
source "$root/tests/window/x_display.sh"
begin_work "hint arrow test"
shots="$build/tests/window/hint_arrow"
rm -rf "$shots"
mkdir -p "$shots"

gamedir="$work/game"
bash "$root/scripts/prepare_game_dir.sh" "$build" "$gamedir" || fail "the game directory could not be prepared"
start_display 1600x1200

# The arrow's light body, (255, 240, 120), as a share of the screen's pixels in client box
# LEFT TOP RIGHT BOTTOM (2 screen pixels a client pixel): prints "inside outside", the number of
# such pixels in the box and elsewhere in the window.
arrow_pixels() {
  local name=$1 left=$2 top=$3 right=$4 bottom=$5
  import -window "$wid" "png:$shots/$name.png" || fail "could not take a screenshot"
  convert "$shots/$name.png" -fill black +opaque 'rgb(255,240,120)' -fill white -opaque 'rgb(255,240,120)' \
    -colorspace gray -depth 8 "$work/mask.pgm"
  python3 - "$work/mask.pgm" "$((2 * left))" "$((2 * top))" "$((2 * right))" "$((2 * bottom))" <<'EOF'
import sys
path, l, t, r, b = sys.argv[1], *map(int, sys.argv[2:])
data = open(path, "rb").read()
# A binary PGM: magic, width, height, maximum, then one byte a pixel.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pixels = data[pos + 1:]
w, h = int(fields[1]), int(fields[2])
inside = outside = 0
for y in range(h):
    row = pixels[y * w:(y + 1) * w]
    for x in range(w):
        if row[x] > 127:
            if l <= x < r and t <= y < b:
                inside += 1
            else:
                outside += 1
print(inside, outside)
EOF
}

press() {
  xdotool key "$1"
  sleep 0.4
}

# The move the hint names and the cell where it stops, from the headless driver, which runs the
# same game: the atom's cell (row, column) and, after the third press has played it, the cursor's.
cp -r "$gamedir" "$work/headless"
state_of() { tr ',' '\n' | sed -n "s/^\"$1\":\"\{0,1\}\([^\"]*\)\"\{0,1\}$/\1/p" | tail -n 1; }
states=$(cd "$work/headless" && printf 'key Enter\nkey i\nawait\nkey i\nstate\nkey i\nstate\n' | "$headless")
move=$(head -n 1 <<<"$states" | state_of HintMove)
[[ "$move" =~ ^r([0-9]+)c([0-9]+)[UDLR]$ ]] || fail "the headless driver names no hint's move: $move"
from_row=${BASH_REMATCH[1]}
from_col=${BASH_REMATCH[2]}
stop_row=$(tail -n 1 <<<"$states" | state_of CursorRow)
stop_col=$(tail -n 1 <<<"$states" | state_of CursorCol)
# The game's cells: column c starts at 36 c + 140, row r at 36 r - 30; the arrow lies in the
# cells from the atom's to where it stops.
min() { echo $(($1 < $2 ? $1 : $2)); }
max() { echo $(($1 > $2 ? $1 : $2)); }
box_left=$((36 * $(min "$from_col" "$stop_col") + 140))
box_top=$((36 * $(min "$from_row" "$stop_row") - 30))
box_right=$((36 * $(max "$from_col" "$stop_col") + 176))
box_bottom=$((36 * $(max "$from_row" "$stop_row") + 6))

mkdir -p "$work/home"
start_game_window "$gamedir" env HOME="$work/home" SDL_AUDIODRIVER=dummy "$game" --scale 2
xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
sleep 0.5
press Return
press i
sleep 2
read -r inside outside < <(arrow_pixels count "$box_left" "$box_top" "$box_right" "$box_bottom")
[ "$inside" = 0 ] && [ "$outside" = 0 ] || fail "the count alone shows an arrow ($inside + $outside pixels)"
press i
read -r inside outside < <(arrow_pixels move "$box_left" "$box_top" "$box_right" "$box_bottom")
[ "$inside" -gt 200 ] || fail "the move's arrow ($move) shows only $inside pixels of its body in its cells"
[ "$outside" = 0 ] || fail "$outside pixels of the arrow's body lie outside the cells of the move"
# The cursor goes over the arrow's cells and back: the arrow stays.
for key in Right Right Down Up Left Left; do press "$key"; done
read -r inside outside < <(arrow_pixels cursor "$box_left" "$box_top" "$box_right" "$box_bottom")
[ "$inside" -gt 200 ] && [ "$outside" = 0 ] || fail "the arrow changed as the cursor moved ($inside + $outside pixels)"
press i
sleep 1
read -r inside outside < <(arrow_pixels played "$box_left" "$box_top" "$box_right" "$box_bottom")
[ "$inside" = 0 ] && [ "$outside" = 0 ] || fail "the arrow stays after its move was played ($inside + $outside pixels)"
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
game_pid=""

rm -rf "${work:?}/home"
mkdir -p "$work/home"
start_game_window "$gamedir" env HOME="$work/home" SDL_AUDIODRIVER=dummy "$game" --scale 2 --classic
xdotool windowfocus --sync "$wid" >/dev/null 2>&1 || true
sleep 0.5
press Return
press i
sleep 1
press i
read -r inside outside < <(arrow_pixels classic "$box_left" "$box_top" "$box_right" "$box_bottom")
[ "$inside" = 0 ] && [ "$outside" = 0 ] || fail "the classic game shows an arrow ($inside + $outside pixels)"
echo "hint arrow test: passed"
